// Declarations of services that other parts of the library provide, used by
// the run entry and the loader; temporary forms live in pending_runtime.cpp.
#ifndef ZK_IMAGE_PENDING_RUNTIME_H
#define ZK_IMAGE_PENDING_RUNTIME_H

#include "zkrt.h"

// The web engine's object: members by index, each an object whose first
// word is its table of functions.
enum {
    ZK_WEB_TEST_NOTICE_SLOT = 114,   // (the engine) before a test-build run
    ZK_WEB_VM_MEMBER = 8,            // slot 0: (code offset, record, 0, 0)
};
ZKAPI void* ZK_web(void);
// Thread routine of a script run; the parameter is the script's name.
unsigned long __stdcall run_thread_main(void* entry_text);

#endif
