// The launcher's constants: its own header offset, the library it looks for,
// and the fields of the packed library record it reads.
#ifndef ZK_LAUNCHER_LAUNCHER_H
#define ZK_LAUNCHER_LAUNCHER_H

#include <stdint.h>
#include "zkimage.h"

typedef ImageHeader ImageHead;
typedef int (*ZkFunctionRun)(const char* image, int length, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                             RunResult* result, char* paths);

enum {
    LAUNCHER_PATH_SIZE = 260,
    LAUNCHER_MAX_FILE = 0x7fff0000,
    LAUNCHER_HEADER_SIZE = ZK_IMAGE_HEADER_SIZE,
    LAUNCHER_MAGIC_LENGTH = ZK_IMAGE_MAGIC_LENGTH,
    LAUNCHER_SOURCE_HEAD = ZK_SOURCE_RECORD_HEAD,
    LAUNCHER_RUN_BAD_IMAGE = ZK_RUN_FAILED,
    // The exit status of a launcher that could not run its image: no
    // library, no entry in it, an unreadable own file or a rejected image.
    LAUNCHER_FAILED_STATUS = ZK_RUN_FAILED,

    // The packed library record: lengths, name and data offsets.
    LAUNCHER_PACKED_RECORD_LENGTH = 0,
    LAUNCHER_PACKED_NAME_LENGTH = 8,
    LAUNCHER_PACKED_DATA_LENGTH = 0x14,
    LAUNCHER_PACKED_NAME = 0x20,
    LAUNCHER_PACKED_DATA = 0x2c,
    LAUNCHER_LIBRARY_NAME_LENGTH = 11,
};

#define LAUNCHER_IMAGE_MAGIC ZK_IMAGE_MAGIC
#define LAUNCHER_UNPACKED_FILE "zk22.exe.dll"
#define LAUNCHER_COMPILER_FILE "zk22.exe"

// Each launcher's own header offset (its own file length) and the probes of
// the build directory's zk22.exe.
#if defined(_WIN64)
#define LAUNCHER_LIBRARY_FILE "zkapi64.dll"
enum { LAUNCHER_PROBE_FIRST = ZK_STUB_CONSOLE_64, LAUNCHER_PROBE_SECOND = ZK_STUB_GUI_64 };
#if defined(ZK_LAUNCHER_GUI)
enum { LAUNCHER_OWN_OFFSET = ZK_STUB_GUI_64 };
#else
enum { LAUNCHER_OWN_OFFSET = ZK_STUB_CONSOLE_64 };
#endif
#else
#define LAUNCHER_LIBRARY_FILE "zkapi32.dll"
enum { LAUNCHER_PROBE_FIRST = ZK_STUB_32, LAUNCHER_PROBE_SECOND = ZK_STUB_32, LAUNCHER_OWN_OFFSET = ZK_STUB_32 };
#endif
static_assert(sizeof(LAUNCHER_LIBRARY_FILE) - 1 == LAUNCHER_LIBRARY_NAME_LENGTH, "library name length");

int launcher_normalise(char* path);
int launcher_run(intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, int normal_result);

#endif
