// The process-wide run environment: what a launcher run sets up and the
// run-time services read (command line, packed files, directories, log base).
#ifndef ZK_RUNTIME_RUN_ENVIRONMENT_H
#define ZK_RUNTIME_RUN_ENVIRONMENT_H

#include <stdint.h>
#include <time.h>
#include "zkrt.h"

enum {
    ZK_RUN_PATH_MAX = 260,
    ZK_PACKED_NONE = 0,
    ZK_PACKED_LIBRARY_UNPACKED = 1,   // the launcher took the library from its packed files
    ZK_PACKED_AREA = 2,               // the image has a packed-file area
};

struct RunEnvironment {
    char* command_line;               // NULL until a run builds one
    const char* packed_files;         // body + packed offset of the running image
    int32_t packed_files_length;
    uint8_t packed_mode;
    uint8_t time_checks_off;
    char program_dir[ZK_RUN_PATH_MAX];
    char log_base[ZK_RUN_PATH_MAX];   // the launcher's path; empty: nothing is logged
    int32_t log_base_length;
    const char* library_path;         // text 1 of the launcher's path block
    char* work_dir;                   // text 2's place in the path block, or NULL
};

extern RunEnvironment zk_run_env;

// Run log services that a run's set-up calls.
const char* log_file_name(struct tm* now, char* buffer);
void log_begin_run(const char* log_name, const struct tm* now);
extern int32_t zk_log_begin_written;
// The log's part of a launcher run's start: today's name, the begin line.
void log_run_start(void);

// Inner-function ids: 0x3FF00000 + row.
enum { ZK_INNER_ID_BASE = 0x3FF00000 };
ZKAPI void* ZK_STD ZK_get_a_innerfunc(int id);

// Module loading of the linker and loader, reached through a hook so that
// callers below it find nothing until the loader is linked in, and tests can
// stand a double in for it. Mode 0 runs, 1 library mode, 2 load only, 3 static.
struct CompileContext;
typedef void* (*ZkModuleLoadFn)(CompileContext* ctx, int mode, const void* name_or_image, int len,
                                void** out, int flags);
extern ZkModuleLoadFn zk_module_load_hook;
void* module_load(CompileContext* ctx, int mode, const void* name_or_image, int len, void** out, int flags);

#endif
