// Entry points of the preprocessor that the compiler core calls: the
// preprocessing itself reports that it is not built yet; the include-file
// list that compile begin fills works.
#include <stdlib.h>
#include <string.h>

#include "zkpreprocess.h"
#include "run_environment.h"

ZKAPI int ZK_STD ZK_cppPreCompile(CompileContext* ctx, char* source, int length, char** out_data,
                                  int* out_length, int* out_capacity)
{
    (void)source;
    (void)length;
    int line = ctx->current_line;
    if (out_data)
        *out_data = NULL;
    if (out_length)
        *out_length = 0;
    if (out_capacity)
        *out_capacity = 0;
    ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"ZK_cppPreCompile", __LINE__,
                   (int64_t)(intptr_t)"not built yet", 0, -1);
    ctx->current_line = line;
    return line;
}

void pp_free_buffer_pool(CompileContext* ctx)
{
    (void)ctx;
}

void pp_default_main(CompileContext* ctx)
{
    ZK_compile_err(ZK_MSG_INTERNAL, ctx, (int64_t)(intptr_t)"pp_default_main", __LINE__,
                   (int64_t)(intptr_t)"not built yet", 0, -1);
}

ZKAPI int ZK_compile_get_env(CompileContext* ctx, const char* text, int length)
{
    (void)ctx;
    (void)text;
    (void)length;
    return 0;
}

static bool same_folded(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y)
            return false;
    }
    return true;
}

ZKAPI int ZK_STD ZK_set_headfile(const char* name, char** list, int* size, int* record_offset)
{
    if (!name || !list || !size)
        return ZK_HEADFILE_NO_MEMORY;
    // Names under the program directory are kept relative to it.
    size_t dir = strlen(zk_run_env.program_dir), n = strlen(name);
    if (dir > 2 && n > dir && same_folded(name, zk_run_env.program_dir, dir))
        name += dir, n -= dir;
    if (n + 1 > INT16_MAX)
        return ZK_HEADFILE_NO_MEMORY;
    if (!*list) {
        char* block = (char*)calloc(1, 2);
        if (!block)
            return ZK_HEADFILE_NO_MEMORY;
        *list = block;
        *size = 2;
    }
    int32_t hash = (int32_t)ZK_hash_valueCap(name, (int)n);
    int index = 0, off = 0;
    for (;;) {
        IncludeFileRecord* r = (IncludeFileRecord*)(*list + off);
        if (off + 2 > *size || r->size == 0)
            break;
        if (r->hash == hash && r->size == (int16_t)(n + 1) &&
            same_folded((const char*)(r + 1), name, n)) {
            r->flags |= ZK_INCLUDE_AGAIN;
            if (record_offset)
                *record_offset = off;
            return index;
        }
        off += (int)sizeof(IncludeFileRecord) + r->size;
        index++;
    }
    if (index >= ZK_MAX_FILES)
        return ZK_HEADFILE_FULL;
    int64_t grown = (int64_t)*size + (int64_t)sizeof(IncludeFileRecord) + (int64_t)n + 1;
    if (grown > INT32_MAX)
        return ZK_HEADFILE_NO_MEMORY;
    char* block = (char*)realloc(*list, (size_t)grown);
    if (!block)
        return ZK_HEADFILE_NO_MEMORY;
    *list = block;
    IncludeFileRecord* r = (IncludeFileRecord*)(block + off);
    memset(r, 0, sizeof *r);
    r->size = (int16_t)(n + 1);
    r->hash = hash;
    int64_t t = 0;
    if (ZK_readfile(name, NULL, &t, 0) >= 0)
        r->time = (uint64_t)t;
    memcpy(r + 1, name, n);
    ((char*)(r + 1))[n] = 0;
    memset(block + off + sizeof *r + n + 1, 0, 2);
    *size = (int)grown;
    if (record_offset)
        *record_offset = off;
    return index;
}

ZKAPI const char* ZK_STD ZK_get_headfile(const char* list, int file)
{
    if (!list || file < 0)
        return NULL;
    int off = 0;
    for (int i = 0;; i++) {
        const IncludeFileRecord* r = (const IncludeFileRecord*)(list + off);
        if (r->size <= 0)
            return NULL;
        if (i == file)
            return (const char*)(r + 1);
        off += (int)sizeof(IncludeFileRecord) + r->size;
    }
}

const char* current_file_name(CompileContext* ctx)
{
    const char* n = ZK_get_headfile(ctx->include_files, ctx->current_file);
    return n ? n : (ctx->source_name ? ctx->source_name : "");
}
