// Libraries for compiled programs: compiled library modules and system
// libraries behind one interface, the loaded-library list, and the two
// reporters of a missing module or function.
#ifndef ZK_EXEBUILD_ZKLIBRARY_H
#define ZK_EXEBUILD_ZKLIBRARY_H

#include <stdint.h>
#include "zkimage.h"

#if defined(_WIN64)
#define ZK_POINTER_WIDTH_TEXT "64"
#define ZK_CPU_TEXT "CPU_x64"
#else
#define ZK_POINTER_WIDTH_TEXT "32"
#define ZK_CPU_TEXT "CPU_x32"
#endif
#define ZK_REPORT_FILE "z.mem"

enum {
    ZK_LIBRARY_LIST_STEP = 8,
    // Length word of a pending library record: the bytes are a file name.
    ZK_PENDING_BY_NAME = (int32_t)0x80000000,
};

// One loaded library of the process.
struct LibraryEntry {
    void* handle;            // a LibraryHandle or a system module handle
    char* file_name;         // tidied name it was loaded by
    char* source;            // source of the program that asked for it, or NULL
    int32_t name_hash;       // 0 for system libraries: never found again
};

// The answer No of a reporter's question raises it; questions stop then.
extern int32_t zk_declined_count;

// True when the handle is one of this system's compiled libraries.
bool library_handle_is_module(const void* handle);
void* module_load_library(const char* name, const char* source, int report);
void* module_get_proc(void* handle, const char* name, int report);
int module_library_entries(void);  // entries of the loaded-library list
void* dll_load_search(const char* name);
// The same search for the file only, mapped as data: none of its code runs.
void* dll_find_file(const char* name);
char* image_copy_exports(const ImageHeader* header, const char* body, int* length);
// 0 go on, 1 the user declined.
int report_missing_function(const char* source, const char* library, const char* function);
void module_load_failed(const char* module, const char* source, int is_source);
// Frees the loaded-library list (the libraries stay loaded).
void library_list_free(void);

ZKAPI void* ZK_LoadLibrary(const char* name, const char* source);
ZKAPI void* ZK_GetProcAddress(void* handle, const char* name);
ZKAPI int ZK_FreeLibrary(void* handle);
ZKAPI void ZK_ExpLoad(void** pending, void** module, void** out);
ZKAPI void ZK_ExpFree(void** pending, void** module);
ZKAPI void ZK_free_cpp(RunResult* record);

#endif
