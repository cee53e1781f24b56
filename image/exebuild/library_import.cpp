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

static bool has_separator(const char* name)
{
    return strchr(name, '/') || strchr(name, '\\') || strchr(name, ':');
}

// A Windows library by name: a bare name in the application's directory and
// the system's own directories (never the current directory), then in the
// work directory of a launcher run and the program directory; a path with a
// drive as it stands. `flags` may ask for the file only, mapped as data, so
// that none of its code runs.
static HMODULE dll_search(const char* name, DWORD flags)
{
    if (!name || !*name)
        return NULL;
    HMODULE h = NULL;
    if (has_drive(name))
        return LoadLibraryExA(name, NULL, flags ? flags : LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!has_separator(name))
        h = LoadLibraryExA(name, NULL, flags | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    char path[ZK_PATH_MAX];
    const char* first = zk_run_env.work_dir ? zk_run_env.work_dir : zk_run_env.program_dir;
    if (!h && first && snprintf(path, sizeof path, "%s%s", first, name) < (int)sizeof path)
        h = LoadLibraryExA(path, NULL, flags ? flags : LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!h && first != zk_run_env.program_dir && zk_run_env.program_dir[0] &&
        snprintf(path, sizeof path, "%s%s", zk_run_env.program_dir, name) < (int)sizeof path)
        h = LoadLibraryExA(path, NULL, flags ? flags : LOAD_WITH_ALTERED_SEARCH_PATH);
    return h;
}

void* dll_load_search(const char* name)
{
    return (void*)dll_search(name, 0);
}

void* dll_find_file(const char* name)
{
    return (void*)dll_search(name, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

// The text of a string-pool record, or "".
static const char* pool_text(CompileContext* ctx, int32_t offset)
{
    if (offset < 0 || !ctx->string_pool || offset + ZK_POOL_HEAD > ctx->string_pool_used)
        return "";
    return ctx->string_pool + offset + ZK_POOL_HEAD;
}



static void put_arg(ByteBuffer* b)
{
    static const char arg[ZK_LOAD_ARG_SIZE] = { ZK_LOAD_TAG_ARG, 0, 0, 0, ZK_LOAD_TAG_ARG };
    memcpy(b->data + b->length, arg, sizeof arg);
    b->length += (int32_t)sizeof arg;
}

static int32_t read32(const char* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

// The constant-area text at an offset, or "".
static const char* constant_text(CompileContext* ctx, int32_t at)
{
    return at >= 0 && at < ctx->constant_area_used ? ctx->constant_area + at : "";
}

// The handle slot of an earlier loading sequence of the same library, or -1.
static int32_t earlier_load(CompileContext* ctx, const char* file, int32_t end)
{
    const char* ir = ctx->startup_ir.data;
    for (int32_t at = 0; at + ZK_LOAD_SEQUENCE <= end; at += ZK_LOAD_SEQUENCE) {
        if ((unsigned char)ir[at] != ZK_LOAD_TAG_OPEN || ir[at + ZK_LOAD_NAME_ITEM] != ZK_LOAD_TAG_STRING)
            return -1;
        if (_stricmp(constant_text(ctx, read32(ir + at + ZK_LOAD_NAME_ITEM + 1)), file) == 0)
            return read32(ir + at + ZK_LOAD_SLOT_ITEM + 1);
    }
    return -1;
}

// The start-up code that loads the library with ZK_LoadLibrary (file, the
// naming source) and keeps its handle in a slot of its own; one sequence
// and one slot per library file, in the order of first naming.
static void write_load_code(CompileContext* ctx, const char* file)
{
    LinkState* link = link_state(ctx);
    ByteBuffer* b = &ctx->startup_ir;
    if (b->capacity - b->length < ZK_STARTUP_ROOM) {
        int64_t capacity = (int64_t)b->capacity + ZK_STARTUP_GROW;
        if (capacity < 2 * (int64_t)b->length)
            capacity = 2 * (int64_t)b->length;
        char* grown = capacity <= INT32_MAX ? (char*)realloc(b->data, (size_t)capacity) : NULL;
        if (!grown) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_LOAD_CODE, 0, 0, 0, -1);
            return;
        }
        b->data = grown;
        b->capacity = (int32_t)capacity;
    }
    const char* source = ctx->include_files ? ZK_get_headfile(ctx->include_files, ctx->current_file) : NULL;
    if (!source)
        source = ctx->source_name ? ctx->source_name : "";
    int32_t slot = earlier_load(ctx, file, b->length);
    if (slot >= 0) {
        if (link)
            link->import_handle_slot = slot;
        return;
    }
    int32_t source_at = ZK_compile_set_string_position(ctx, source, (int)strlen(source));
    int32_t file_at = ZK_compile_set_string_position(ctx, file, (int)strlen(file));
    ImportItem* item = import_list_add(ctx);
    if (!item) {
        if (link)
            link->import_handle_slot = -1;
        return;
    }
    int ps = ctx->target.pointer_size > 0 ? ctx->target.pointer_size : (int)sizeof(void*);
    slot = ctx->static_data_size;
    item->length_word = ZK_IMPORT_BY_HANDLE;
    item->slot = slot;
    item->data = NULL;
    ctx->static_data_size += ps;
    link_put8(b, ZK_LOAD_TAG_OPEN);
    link_put_item(b, ZK_LOAD_TAG_STRING, source_at);
    put_arg(b);
    link_put_item(b, ZK_LOAD_TAG_STRING, file_at);
    put_arg(b);
    link_put8(b, ZK_LOAD_TAG_CALL);
    link_put32(b, ZK_INNER_LOAD_LIBRARY);
    link_put8(b, 0), link_put8(b, 0), link_put8(b, 0);
    link_put8(b, 0xFF), link_put8(b, 0xFF);
    link_put32(b, 2 * ps);
    link_put8(b, ZK_CALL_RESULT_POINTER_FLAG);
    link_put32(b, 0);
    link_put8(b, ZK_LOAD_TAG_CALL);
    link_put8(b, ctx->target.ir_push_pointer_result);
    link_put_item(b, ZK_LOAD_TAG_STATIC, slot);
    link_put8(b, ctx->target.ir_store_pointer);
    link_put8(b, ZK_LOAD_TAG_POP);
    if (link)
        link->import_handle_slot = slot;
}

int import_emit_load(CompileContext* ctx, int32_t name, void** native_handle)
{
    const char* file = pool_text(ctx, name);
    if (native_handle) {
        char* bytes = NULL;
        int64_t n = ZK_readfile(file, &bytes, NULL, 0);
        int kind = image_check_cache(bytes, n > INT32_MAX ? -1 : (int)n);
        free(bytes);
        *native_handle = NULL;
        // Compiled modules and their sources are loaded by the link step.
        if (kind != ZK_CACHE_NATIVE && kind != ZK_CACHE_UNREADABLE_CODE)
            return 1;
        // Found as a file only: its start-up code runs when the program runs,
        // never inside the compiler.
        *native_handle = dll_find_file(file);
        if (kind == ZK_CACHE_NATIVE && !*native_handle)
            return 0;
    }
    write_load_code(ctx, file);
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
