// The steps of the library's shut-down, in the order they run; each module
// that owns a step puts its function into the table when it starts.
#ifndef ZK_RUNTIME_SHUTDOWN_HOOKS_H
#define ZK_RUNTIME_SHUTDOWN_HOOKS_H

enum ZkShutdownStep {
    ZK_SHUTDOWN_LOG = 0,          // close the run log
    ZK_SHUTDOWN_SOURCES,          // release the compiled library sources
    ZK_SHUTDOWN_LIBRARIES,        // free the names of the loaded libraries
    ZK_SHUTDOWN_PACKED,           // forget the library path and packed files
    ZK_SHUTDOWN_LISTS,            // free the library list, command line, message text
    ZK_SHUTDOWN_REPORT,           // write the memory and resource report
    ZK_SHUTDOWN_STEPS
};

typedef void (*ZkShutdownHook)(void);
extern ZkShutdownHook zk_shutdown_hooks[ZK_SHUTDOWN_STEPS];

#endif
