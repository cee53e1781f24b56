// The link step's libraries: the export names of a library compile published
// in its root, the libraries that the sources name resolved to export
// tables (loading or compiling them), and imports bound to their exports.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "zklibrary.h"
#include "zkpreprocess.h"

// Names of the libraries being loaded by link steps of this process, so that
// a chain of libraries that comes back to one of them stops there.
static char loading_names[ZK_LIBRARY_LOAD_DEPTH][ZK_PATH_MAX];
static int loading_depth;

// The name as the chain compares it: tidied, case ignored.
static void loading_form(const char* name, char* out)
{
    snprintf(out, ZK_PATH_MAX, "%s", name);
    ZK_tidyPath(out);
}

static bool being_loaded(const char* name)
{
    char tidy[ZK_PATH_MAX];
    loading_form(name, tidy);
    for (int i = 0; i < loading_depth; i++)
        if (_stricmp(loading_names[i], tidy) == 0)
            return true;
    return false;
}

static const char* pool_text(CompileContext* ctx, int32_t offset)
{
    if (offset < 0 || !ctx->string_pool || offset + ZK_POOL_HEAD > ctx->string_pool_used)
        return "";
    return ctx->string_pool + offset + ZK_POOL_HEAD;
}

static IncludeFileRecord* include_record(CompileContext* ctx, int offset)
{
    if (offset < 0 || offset + (int)sizeof(IncludeFileRecord) > ctx->include_files_size)
        return NULL;
    IncludeFileRecord* r = (IncludeFileRecord*)(ctx->include_files + offset);
    return r->size > 0 && offset + (int)sizeof *r + r->size <= ctx->include_files_size ? r : NULL;
}

// Offset of the record of file index i; -1 past the list. *count gets the records.
static int include_offset(CompileContext* ctx, int index, int* count)
{
    int off = 0, i = 0, found = -1;
    for (IncludeFileRecord* r; (r = include_record(ctx, off)) != NULL; i++) {
        if (i == index)
            found = off;
        off += (int)sizeof *r + r->size;
    }
    if (count)
        *count = i;
    return index >= i ? off : found;
}

static const char* record_name(IncludeFileRecord* r)
{
    return (const char*)(r + 1);
}

static ModuleExportCache* cache_find(LinkState* root, IncludeFileRecord* r)
{
    for (int i = 0; root && i < root->export_cache_count; i++) {
        ModuleExportCache* c = root->export_cache[i];
        if (c->name_size == r->size && c->name_hash == r->hash && _stricmp(c->file, record_name(r)) == 0)
            return c;
    }
    return NULL;
}

static ModuleExportCache* cache_add(LinkState* root, IncludeFileRecord* r)
{
    if (root->export_cache_count % ZK_EXPORT_CACHE_STEP == 0) {
        void* grown = realloc(root->export_cache,
                              ((size_t)root->export_cache_count + ZK_EXPORT_CACHE_STEP) * sizeof(void*));
        if (!grown)
            return NULL;
        root->export_cache = (ModuleExportCache**)grown;
    }
    ModuleExportCache* c = (ModuleExportCache*)calloc(1, sizeof *c);
    if (!c)
        return NULL;
    snprintf(c->file, sizeof c->file, "%s", record_name(r));
    c->name_size = r->size;
    c->name_hash = r->hash;
    root->export_cache[root->export_cache_count++] = c;
    return c;
}

// An export table of the function records and exported variables, as
// values are now (only the names count), or NULL.
static char* current_exports(CompileContext* ctx, int* length)
{
    int n = export_table_size(ctx, ctx->function_records, ctx->function_record_count, 0) +
            export_table_size(ctx, ctx->export_vars, ctx->export_var_count, 0);
    *length = 0;
    char* table = (char*)malloc(n > 0 ? (size_t)n : 1);
    if (!table)
        return NULL;
    int end = build_export_table(ctx, ctx->function_records, ctx->function_record_count, table, 0);
    end = build_export_table(ctx, ctx->export_vars, ctx->export_var_count, table, end);
    *length = end;
    return table;
}

void link_publish_exports(CompileContext* ctx)
{
    LinkState* root = link_state(ctx->root);
    int index = ctx->first_own_file;
    IncludeFileRecord* r = include_record(ctx, include_offset(ctx, index, NULL));
    if (!root || !r)
        return;
    ModuleExportCache* c = cache_find(root, r);
    if (!c && !(c = cache_add(root, r)))
        return;
    if (c->exports)
        return;
    c->exports = current_exports(ctx, &c->exports_length);
    c->image = NULL;
    c->image_length = 0;
}

// The export table of a library image; *length 0 and NULL when it has none.
static char* image_exports(const char* image, int length, int* exports_length)
{
    *exports_length = 0;
    int offset = 0;
    const ImageHeader* h = ZK_get_exe_head(image, length, &offset);
    if (!h || h->exports_offset <= 0 || image_layout_check(h, offset, length))
        return NULL;
    const char* body = (const char*)h + ZK_IMAGE_HEADER_SIZE;
    char* unpacked = NULL;
    int body_length = h->body_length;
    if (h->body_compressed) {
        body_length = ZK_uncompress(&unpacked, body, h->body_length);
        if (body_length <= 0 || !unpacked) {
            free(unpacked);
            return NULL;
        }
        body = unpacked;
    }
    char* copy = NULL;
    if ((int64_t)h->exports_offset + h->exports_length <= body_length && h->exports_length >= 0)
        copy = image_copy_exports(h, body, exports_length);
    free(unpacked);
    return copy;
}

static void report_at(CompileContext* ctx, int n, LibraryRecord* lib, int64_t a1, int64_t a2, int64_t a3)
{
    ctx->current_file = lib->file;
    ZK_compile_err(n, ctx, a1, a2, a3, 0, lib->line);
}

// Loads or compiles a library module on the root context; its exports go to
// the cache record and the library record.
static void load_library(CompileContext* ctx, LibraryRecord* lib, const char* name, ModuleExportCache* c)
{
    bool readable = ZK_readfile(name, NULL, NULL, 0) >= 0;
    char* image = NULL;
    intptr_t length = 0;
    // A library already being loaded further up the chain is not loaded
    // again: its names come from its own compile, which is under way.
    if (being_loaded(name))
        return;
    if (c && loading_depth < ZK_LIBRARY_LOAD_DEPTH) {
        loading_form(name, loading_names[loading_depth++]);
        image = (char*)module_load(ctx->root, ZK_MODULE_LOAD_ONLY, name, 0, (void**)&length, 0);
        loading_depth--;
    }
    if (!image || length <= 0) {
        free(image);
        report_at(ctx, readable ? ZK_MSG_LIBRARY_FAILED : ZK_MSG_STUB_MISSING, lib, (int64_t)(intptr_t)name,
                  ZK_LIBRARY_MSG_ARG, 0);
        return;
    }
    int exports_length = 0;
    char* exports = image_exports(image, (int)length, &exports_length);
    if (!exports) {
        free(image);
        report_at(ctx, ZK_MSG_LIBRARY_NO_EXPORTS, lib, (int64_t)(intptr_t)name,
                  (int64_t)(intptr_t)ZK_POINTER_WIDTH_TEXT, 0);
        return;
    }
    c->exports = exports;
    c->exports_length = exports_length;
    lib->exports = exports;
    lib->exports_length = exports_length;
    if (lib->static_load) {
        lib->image = image;
        lib->image_length = (int)length;
    } else {
        free(image);
    }
}

// A later naming of a library already in the list: a clash of namespace or
// 'static' mark with an earlier record of the same file is reported. The
// earlier records kept their include-file record's place.
static void check_again(CompileContext* ctx, int k)
{
    LibraryRecord* libs = (LibraryRecord*)ctx->library_records;
    LibraryRecord* lib = &libs[k];
    for (int j = 0; j < k; j++) {
        LibraryRecord* o = &libs[j];
        if (o->namespace_id == lib->namespace_id && o->static_load == lib->static_load)
            continue;
        if (o->record_offset != lib->record_offset)
            continue;
        int n = o->namespace_id == lib->namespace_id ? ZK_MSG_LIBRARY_SAME_NAMESPACE : ZK_MSG_LIBRARY_OTHER_NAMESPACE;
        report_at(ctx, n, lib, (int64_t)(intptr_t)pool_text(ctx, lib->name), o->file, o->line);
        return;
    }
}

// The source file's directory when the name starts with a drive; "" else.
static void source_directory(CompileContext* ctx, char* out)
{
    out[0] = 0;
    const char* s = ctx->source_name;
    if (!s || !((s[0] | 32) >= 'a' && (s[0] | 32) <= 'z' && s[1] == ':'))
        return;
    const char* slash = strrchr(s, '/');
    if (!slash || slash - s + 1 >= ZK_PATH_MAX)
        return;
    memcpy(out, s, (size_t)(slash - s + 1));
    out[slash - s + 1] = 0;
}

void link_libraries(CompileContext* ctx)
{
    if (!ctx->library_record_count)
        return;
    int count = 0;
    int user_from = include_offset(ctx, ctx->first_own_file, NULL);
    int end = include_offset(ctx, 1 << 30, &count);
    int u0 = end - (user_from >= 0 ? user_from : 0);
    int next_new = count;
    char dir[ZK_PATH_MAX];
    source_directory(ctx, dir);
    LinkState* root = link_state(ctx->root);
    LibraryRecord* libs = (LibraryRecord*)ctx->library_records;
    for (int k = 0; k < ctx->library_record_count && !ctx->root->error_count; k++) {
        LibraryRecord* lib = &libs[k];
        char name[ZK_PATH_MAX];
        snprintf(name, sizeof name, "%s", pool_text(ctx, lib->name));
        char joined[ZK_PATH_MAX];
        if (dir[0] && snprintf(joined, sizeof joined, "%s%s", dir, name) < (int)sizeof joined &&
            ZK_readfile(joined, NULL, NULL, 0) > 0)
            snprintf(name, sizeof name, "%s", joined);
        int size = ctx->include_files_size;
        int offset = -1;
        int i = ZK_set_headfile(name, &ctx->include_files, &size, &offset);
        ctx->include_files_size = size;
        if (i < 0) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_LIBRARIES, 0, 0, 0, -1);
            break;
        }
        int at = include_offset(ctx, i, NULL);
        lib->record_offset = at - (user_from >= 0 ? user_from : 0) - u0;
        IncludeFileRecord* r = include_record(ctx, at);
        bool kept_system = false;
        if (i == next_new) {
            lib->first_offset = u0;
            next_new++;
            ctx->include_file_count = next_new;
            ModuleExportCache* c = r ? cache_find(root, r) : NULL;
            if (c) {
                // Known to the root (without exports while its compile is under way).
                lib->exports = c->exports;
                lib->exports_length = c->exports_length;
            } else if (lib->native_handle) {
                kept_system = true;
                if (r && ZK_readfile(name, NULL, NULL, 0) < 0)
                    r->flags |= ZK_SOURCE_SYSTEM_LIBRARY;
            } else {
                if (root && r)
                    c = cache_add(root, r);
                load_library(ctx, lib, name, c);
            }
        } else if (i < count) {
            report_at(ctx, ZK_MSG_LIBRARY_OWN_FILE, lib, (int64_t)(intptr_t)name, ZK_LIBRARY_MSG_OWN_FILE_ARG, 0);
        } else {
            check_again(ctx, k);
        }
        // A repeated naming leaves no record of its own: one module reference per file.
        if (!lib->exports && !kept_system) {
            free(lib->image);
            if (lib->native_handle)
                FreeLibrary((HMODULE)lib->native_handle);
            memmove(lib, lib + 1, (size_t)(ctx->library_record_count - k - 1) * sizeof *lib);
            ctx->library_record_count--;
            k--;
        }
        merge_into_root_context(ctx, 0);
    }
}

// The ImportRecord of name for the library record's module, appended to the
// import blob; its offset, or -1 when memory runs out.
static int32_t import_record_add(CompileContext* ctx, const LibraryRecord* lib, const char* name, int length,
                                 uint32_t hash)
{
    int n = ZK_IMPORT_HEAD + length;
    if (ctx->import_blob_length + n > ctx->import_blob_capacity &&
        !ZK_growRealloc((void**)&ctx->import_blob, ctx->import_blob_length, &ctx->import_blob_capacity, n, 1,
                        ZK_IMPORT_BLOB_STEP))
        return -1;
    char* p = ctx->import_blob + ctx->import_blob_length;
    int16_t r = (int16_t)n, module = 0;
    int32_t ref = lib->record_offset;
    memcpy(p, &r, 2);
    memcpy(p + 2, &module, 2);
    memcpy(p + 4, &ref, 4);
    memcpy(p + 8, &hash, 4);
    memcpy(p + ZK_IMPORT_HEAD, name, (size_t)length);
    int32_t offset = ctx->import_blob_length;
    ctx->import_blob_length += n;
    return offset;
}

int32_t library_import_bind(CompileContext* ctx, const char* name, int length)
{
    uint32_t hash = 0;
    for (int i = 0; i < length; i++)
        hash = hash * 33 + (unsigned char)name[i];
    LibraryRecord* libs = (LibraryRecord*)ctx->library_records;
    for (int k = 0; k < ctx->library_record_count; k++) {
        LibraryRecord* lib = &libs[k];
        if (lib->native_handle || !lib->exports)
            continue;
        for (int at = 0; at + ZK_EXPORT_HEAD <= lib->exports_length;) {
            uint16_t e;
            uint32_t h;
            memcpy(&e, lib->exports + at, 2);
            memcpy(&h, lib->exports + at + 2, 4);
            if (e < ZK_EXPORT_HEAD || at + e > lib->exports_length)
                break;
            if (h == hash && e == length + ZK_EXPORT_HEAD &&
                memcmp(lib->exports + at + ZK_EXPORT_HEAD, name, (size_t)length) == 0) {
                int32_t offset = import_record_add(ctx, lib, name, length, hash);
                if (offset < 0) {
                    ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, ZK_OOM_IMPORTS, 0, 0, 0, -1);
                    return 0;
                }
                lib->used = 1;
                return (int32_t)(0x80000000u | (uint32_t)offset);
            }
            at += e;
        }
    }
    return 0;
}

int32_t library_import_of_symbol(CompileContext* ctx, int32_t symbol)
{
    if (!ctx->library_record_count || !zk_sym_valid(ctx, symbol))
        return 0;
    char name[ZK_IMPORT_NAME_MAX];
    name[0] = 0;
    ZK_compile_get_name_varpos(ctx, zk_sym_name(ctx, symbol), name, sizeof name, 0);
    const char* last = name;
    for (const char* p = name; (p = strstr(p, "::")) != NULL; p += 2)
        last = p + 2;
    int n = (int)strlen(last);
    return n > 0 ? library_import_bind(ctx, last, n) : 0;
}

void link_libraries_free(CompileContext* ctx)
{
    LibraryRecord* libs = (LibraryRecord*)ctx->library_records;
    for (int k = 0; libs && k < ctx->library_record_count; k++) {
        free(libs[k].image);
        if (libs[k].native_handle)
            FreeLibrary((HMODULE)libs[k].native_handle);
    }
    ZK_FREE(ctx->library_records);
    ctx->library_record_count = 0;
    ImportItem* items = (ImportItem*)ctx->import_items;
    for (int i = 0; items && i < ctx->import_item_count; i++)
        free((void*)items[i].data);
    ZK_FREE(ctx->import_items);
    ctx->import_item_count = 0;
    LinkState* link = ctx->link;
    if (!link)
        return;
    // Export tables of the cache belong to the root, which keeps them for every compile under it.
    for (int i = 0; i < link->export_cache_count; i++) {
        free(link->export_cache[i]->exports);
        free(link->export_cache[i]->image);
        free(link->export_cache[i]);
    }
    free(link->export_cache);
    free(link->externs);
    free(link);
    ctx->link = NULL;
}
