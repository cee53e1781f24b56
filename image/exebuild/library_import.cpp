// Libraries named by sources: the import token that #pragma lib leaves in
// the token stream becomes a library record; a system library is loaded at
// compile time so that its functions can be bound by name.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "zkpreprocess.h"
#include "zklibrary.h"
#include "zkinternal.h"
#include "run_environment.h"

LinkState* link_state(CompileContext* ctx)
{
    if (!ctx->link) {
        ctx->link = (LinkState*)calloc(1, sizeof(LinkState));
        if (ctx->link)
            ctx->link->import_handle_slot = -1;
    }
    return ctx->link;
}

// Grows a table of records by ZK_LIBRARY_STEP when its count is a multiple of it.
static void* table_add(void** table, int32_t* count, size_t size)
{
    if (*count % ZK_LIBRARY_STEP == 0) {
        void* grown = realloc(*table, ((size_t)*count + ZK_LIBRARY_STEP) * size);
        if (!grown)
            return NULL;
        *table = grown;
    }
    char* r = (char*)*table + (size_t)(*count)++ * size;
    memset(r, 0, size);
    return r;
}

LibraryRecord* library_record_add(CompileContext* ctx)
{
    return (LibraryRecord*)table_add(&ctx->library_records, &ctx->library_record_count, sizeof(LibraryRecord));
}

ImportItem* import_list_add(CompileContext* ctx)
{
    return (ImportItem*)table_add(&ctx->import_items, &ctx->import_item_count, sizeof(ImportItem));
}

static bool has_drive(const char* name)
{
    return ((name[0] | 32) >= 'a' && (name[0] | 32) <= 'z') && name[1] == ':';
}

void* dll_load_search(const char* name)
{
    if (!name || !*name)
        return NULL;
    HMODULE h = LoadLibraryA(name);
    if (h || has_drive(name))
        return (void*)h;
    char path[ZK_PATH_MAX];
    const char* first = zk_run_env.work_dir ? zk_run_env.work_dir : zk_run_env.program_dir;
    if (snprintf(path, sizeof path, "%s%s", first, name) < (int)sizeof path)
        h = LoadLibraryA(path);
    if (!h && snprintf(path, sizeof path, "%s%s", zk_run_env.program_dir, name) < (int)sizeof path)
        h = LoadLibraryA(path);
    return (void*)h;
}

// The text of a string-pool record, or "".
static const char* pool_text(CompileContext* ctx, int32_t offset)
{
    if (offset < 0 || !ctx->string_pool || offset + ZK_POOL_HEAD > ctx->string_pool_used)
        return "";
    return ctx->string_pool + offset + ZK_POOL_HEAD;
}

int import_emit_load(CompileContext* ctx, int32_t name, void** native_handle)
{
    const char* file = pool_text(ctx, name);
    if (!native_handle)
        return 1;
    char* bytes = NULL;
    int64_t n = ZK_readfile(file, &bytes, NULL, 0);
    int kind = image_check_cache(bytes, n > INT32_MAX ? -1 : (int)n);
    free(bytes);
    *native_handle = NULL;
    // Compiled modules and their sources are loaded by the link step.
    if (kind != ZK_CACHE_NATIVE && kind != ZK_CACHE_UNREADABLE_CODE)
        return 1;
    *native_handle = dll_load_search(file);
    if (kind == ZK_CACHE_NATIVE && !*native_handle)
        return 0;
    return 1;
}

void library_import_token(CompileContext* ctx, const char* text, int* position, int end)
{
    int at = *position;
    if (at + ZK_IMPORT_TOKEN_SIZE > end) {
        *position = end;
        return;
    }
    *position = at + ZK_IMPORT_TOKEN_SIZE;
    int32_t name;
    memcpy(&name, text + at + 6, 4);
    uint8_t static_load = (uint8_t)text[at + 11];
    LibraryRecord* r = library_record_add(ctx);
    if (!r)
        return;
    r->name = name;
    r->static_load = static_load;
    r->handle_slot = -1;
    if (!import_emit_load(ctx, name, &r->native_handle)) {
        ZK_compile_err(ZK_MSG_LIBRARY_NO_EXPORTS, ctx, (int64_t)(intptr_t)pool_text(ctx, name),
                       (int64_t)(intptr_t)ZK_POINTER_WIDTH_TEXT, 0, 0, -1);
        ctx->library_record_count--;
        return;
    }
    if (r->native_handle && static_load)
        ZK_compile_err(ZK_MSG_LIBRARY_STATIC_NATIVE, ctx, (int64_t)(intptr_t)pool_text(ctx, name), 0, 0, 0, -1);
    r->line = ctx->current_line;
    r->file = ctx->current_file;
    r->namespace_id = (int32_t)ctx->current_namespace;
    LinkState* link = link_state(ctx);
    r->handle_slot = link ? link->import_handle_slot : -1;
}
