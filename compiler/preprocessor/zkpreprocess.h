// Entry points of the preprocessor that the compiler core calls, and the
// include-file list that numbers the files of a compile.
#ifndef ZK_PREPROCESSOR_ZKPREPROCESS_H
#define ZK_PREPROCESSOR_ZKPREPROCESS_H

#include "zkcompile.h"

// Include-file list record head; the name and its NUL follow.
struct IncludeFileRecord {
    int16_t size;          // name length + 1; 0 ends the list
    uint16_t flags;
    int32_t hash;          // ZK_hash_valueCap of the name
    uint64_t reserved;     // for the image writer
    uint64_t time;         // modification time, 0 when unknown
};
static_assert(sizeof(IncludeFileRecord) == 24, "include-file record");
enum { ZK_INCLUDE_ONCE = 1, ZK_INCLUDE_AGAIN = 2, ZK_INCLUDE_LIBRARY = 4 };
// ZK_set_headfile: -1 memory ran out; ZK_HEADFILE_FULL the list holds
// ZK_MAX_FILES files already and the name is not among them.
enum { ZK_HEADFILE_NO_MEMORY = -1, ZK_HEADFILE_FULL = -2 };
#define ZK_SET_FILE "zk.set"


ZKAPI int ZK_STD ZK_cppPreCompile(CompileContext* ctx, char* source, int length, char** out_data,
                                  int* out_length, int* out_capacity);
ZKAPI int ZK_STD ZK_set_headfile(const char* name, char** list, int* size, int* record_offset);
ZKAPI const char* ZK_STD ZK_get_headfile(const char* list, int file);
const char* current_file_name(CompileContext* ctx);
void pp_free_buffer_pool(CompileContext* ctx);
void pp_default_main(CompileContext* ctx);
ZKAPI int ZK_compile_get_env(CompileContext* ctx, const char* text, int length);

#endif
