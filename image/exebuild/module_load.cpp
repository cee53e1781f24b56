// The module loader: turns a file name or a buffer into a run or a loaded
// image, compiling C and C++ sources on the way, and the run API ZK_cppRun.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zklink.h"
#include "zkinternal.h"
#include "run_environment.h"
#include "libsrc.h"

#define ZK_ERROR_FILE_NAME "z.err"
#define ZK_NOT_FOUND_TEXT "File Not Found:\n"
#define ZK_HAS_ERRORS_TEXT ": This file has errors.\n Please see: "
#if defined(_WIN64)
#define ZK_IMAGE_EXTENSION ".exp"
#else
#define ZK_IMAGE_EXTENSION ".e32"
#endif
#define ZK_NATIVE_EXTENSION ".dll"

enum {
    ZK_TRACE_LINE = 512,
    ZK_TRACE_MARK = 12345678,
    ZK_WEB_SLOT_OFFER = 102,          // (name, length, a1, a2): 0 or more when it took the name
    ZK_LOAD_RUN = 0,
    ZK_LOAD_LIBRARY = 1,
    ZK_LOAD_IMAGE = 2,
    ZK_LOAD_STATIC = 3,
    ZK_CACHE_OK = 0,
    ZK_CACHE_EMPTY = 3,
    ZK_CACHE_UNREADABLE = 5,
    ZK_CACHE_ERRORS = 6,
};

static void write_error_file(char* text, int length)
{
    char path[ZK_PATH_MAX];
    if (text && program_dir_path(path, ZK_ERROR_FILE_NAME))
        ZK_writefile(path, text, (size_t)(length > 0 ? length : 0), 0);
    free(text);
}

// Compiles a source text as a module image; the image or 0 (messages to z.err).
static int compile_text(CompileContext* ctx, char* text, int length, const char* name, int library, char** image,
                        int* image_length)
{
    CompileOptions request;
    memset(&request, 0, sizeof request);
    request.source_text = text;
    request.source_length = (uint32_t)length;
    request.file_name = name;
    request.module_image = 1;
    request.mode1_flag = 1;
    request.library_flag = (uint8_t)library;
    request.code_base = ZK_BASE_DEFAULT;
    compile_and_build(&request, ctx);
    *image = request.image;
    *image_length = request.image ? request.image_length : 0;
    if (request.image) {
        free(request.message_text);
        return ZK_CACHE_OK;
    }
    if (request.message_text) {
        // A library source compiled silently shows its messages once it fails.
        if (libsrc_compiling > 0 && request.message_length > 0) {
            fwrite(request.message_text, 1, (size_t)request.message_length, stdout);
            fflush(stdout);
        }
        write_error_file(request.message_text, request.message_length);
        return ZK_CACHE_ERRORS;
    }
    return ZK_CACHE_EMPTY;
}

// Cache misses of the process, for the trace line.
static int cache_misses;

// The trace line of a cache miss, painted at the top left of the desktop.
static void cache_miss_trace(const char* name)
{
    char path[ZK_PATH_MAX];
    if (!image_cache_path(name, path))
        snprintf(path, sizeof path, "%s", name);
    char line[ZK_TRACE_LINE + 1];
    int n = zk_debug_line(line, path, ZK_TRACE_MARK, 0, 0, false, 0, 0, 0, cache_misses++);
    zk_desktop_text(0, 0, line, n);
}

// A file as an image: read as it is when it holds one, else taken from the
// image cache while it is current, else compiled (and cached).
int module_compile_cached(CompileContext* ctx, const char* name, char** image, int* length, int library)
{
    *image = NULL;
    *length = 0;
    char* text = NULL;
    int64_t n = ZK_readfile(name, &text, NULL, 0);
    if (n < 0 || !text || n > INT32_MAX) {
        free(text);
        return ZK_CACHE_UNREADABLE;
    }
    if (ZK_get_exe_head(text, (int)n, NULL)) {
        *image = text;
        *length = (int)n;
        return ZK_CACHE_OK;
    }
    if (image_cache_read(name, image, length)) {
        free(text);
        return ZK_CACHE_OK;
    }
    cache_miss_trace(name);
    int r = compile_text(ctx, text, (int)n, name, library, image, length);
    free(text);
    if (r == ZK_CACHE_OK)
        image_cache_write(name, *image, *length);
    return r;
}

// The name with its source extension replaced; false when it has none.
static bool replaced_extension(const char* name, const char* extension, char* out)
{
    const char* at = strstr(name, ".cpp");
    if (!at)
        at = strstr(name, ".c");
    if (!at || (size_t)(at - name) + strlen(extension) >= ZK_PATH_MAX)
        return false;
    memcpy(out, name, (size_t)(at - name));
    strcpy(out + (at - name), extension);
    return true;
}

static int file_image(CompileContext* ctx, const char* name, char** image, int* length, int library)
{
    int r = module_compile_cached(ctx, name, image, length, library);
    char other[ZK_PATH_MAX];
    if (r == ZK_CACHE_UNREADABLE && replaced_extension(name, ZK_IMAGE_EXTENSION, other)) {
        r = module_compile_cached(ctx, other, image, length, library);
        if (r == ZK_CACHE_UNREADABLE && replaced_extension(name, ZK_NATIVE_EXTENSION, other) &&
            ZK_readfile(other, NULL, NULL, 0) > 0)
            r = module_compile_cached(ctx, other, image, length, library);
    }
    return r;
}

// Runs an image: plainly (mode 0, result 0 or 3) or in library mode (*memory gets the module).
static int run_image(const char* image, int length, int mode, intptr_t a1, intptr_t a2, void** memory)
{
    RunResult record;
    memset(&record, 0, sizeof record);
    int r = ZK_functionRun(image, length, a1, a2, 0, 0, mode == ZK_LOAD_RUN ? ZK_RUN_RESULT_QUIET : &record, NULL);
    if (memory)
        *memory = r == ZK_RUN_OK ? record.module_memory : NULL;
    return r;
}

// module_load with the entry's arguments at their full width. Modes 0 and 1
// give the result through *result (mode 0) or *memory (mode 1); modes 2 and 3
// return the image and its length.
static char* module_load_run(CompileContext* ctx, int mode, const void* name_or_buffer, int len, intptr_t a1,
                             intptr_t a2, int* result, void** memory, int* image_length)
{
    if (memory)
        *memory = NULL;
    char* image = NULL;
    int n = 0;
    if (len != 0) {
        const char* buffer = (const char*)name_or_buffer;
        if (len > 0 && ZK_get_exe_head(buffer, len, NULL)) {
            *result = run_image(buffer, len, mode, a1, a2, memory);
            return NULL;
        }
        char* text = (char*)malloc((size_t)(len > 0 ? len : 0) + 1);
        if (!text) {
            *result = ZK_CACHE_EMPTY;
            return NULL;
        }
        memcpy(text, buffer, (size_t)(len > 0 ? len : 0));
        text[len > 0 ? len : 0] = 0;
        int r = compile_text(ctx, text, len > 0 ? len : 0, "", 0, &image, &n);
        free(text);
        *result = r;
        if (r == ZK_CACHE_OK) {
            *result = run_image(image, n, mode, a1, a2, memory);
            free(image);
        }
        return NULL;
    }
    const char* name = (const char*)name_or_buffer;
    int r = name ? file_image(ctx, name, &image, &n, mode == ZK_LOAD_IMAGE) : ZK_CACHE_UNREADABLE;
    if (mode == ZK_LOAD_IMAGE || mode == ZK_LOAD_STATIC) {
        *result = r;
        *image_length = r == ZK_CACHE_OK ? n : 0;
        return r == ZK_CACHE_OK ? image : NULL;
    }
    *result = r;
    if (r == ZK_CACHE_OK) {
        *result = run_image(image, n, mode, a1, a2, memory);
        free(image);
    }
    return NULL;
}

// The loader's entry for the callers below it (the binder, the library sources).
static void* module_load_entry(CompileContext* ctx, int mode, const void* name_or_image, int len, void** out,
                               int flags)
{
    int result = 0, length = 0;
    void* memory = NULL;
    if (mode == ZK_LOAD_IMAGE || mode == ZK_LOAD_STATIC) {
        char* image = module_load_run(ctx, mode, name_or_image, len, 0, 0, &result, NULL, &length);
        if (out)
            *(intptr_t*)out = image ? length : 0;
        return image;
    }
    module_load_run(ctx, mode, name_or_image, len, (intptr_t)out, flags, &result, &memory, &length);
    if (mode == ZK_LOAD_RUN)
        return (void*)(intptr_t)result;
    if (!memory && out)
        *out = NULL;
    return memory;
}

static int register_module_loader(void)
{
    if (!zk_module_load_hook)
        zk_module_load_hook = module_load_entry;
    return 1;
}
static int module_loader_registered = register_module_loader();

// A name that is neither .cpp nor .c (case ignored).
static bool not_a_source(const char* name)
{
    const char* dot = strrchr(name, '.');
    return !dot || (_stricmp(dot, ".cpp") != 0 && _stricmp(dot, ".c") != 0);
}

// Offers a name to the HTML and JavaScript library source; its result, or -1.
static int web_offer(const char* name, int length, int a1, intptr_t a2)
{
    void* engine = libsrc_web_if_present();
    if (!engine)
        return -1;
    typedef int (*OfferFn)(const char*, int, intptr_t, intptr_t);
    OfferFn offer = (OfferFn)(*(void***)engine)[ZK_WEB_SLOT_OFFER];
    return offer ? offer(name, length, a1, a2) : -1;
}

ZKAPI int ZK_cppRun(const char* name, int length, int a1, intptr_t a2)
{
    (void)module_loader_registered;
    if (length < 1 && name && not_a_source(name)) {
        int r = web_offer(name, length, a1, a2);
        if (r >= 0)
            return r;
    }
    int result = 0, n = 0;
    module_load_run(NULL, ZK_LOAD_RUN, name, length, a1, a2, &result, NULL, &n);
    if (length == 0 && name && (result == ZK_CACHE_UNREADABLE || result == ZK_CACHE_EMPTY ||
                                result == ZK_CACHE_ERRORS)) {
        char text[2 * ZK_PATH_MAX + 64];
        char path[ZK_PATH_MAX];
        if (result == ZK_CACHE_UNREADABLE) {
            snprintf(text, sizeof text, "%s%s", ZK_NOT_FOUND_TEXT, name);
        } else {
            if (!program_dir_path(path, ZK_ERROR_FILE_NAME))
                strcpy(path, ZK_ERROR_FILE_NAME);
            snprintf(text, sizeof text, "%s%s%s", name, ZK_HAS_ERRORS_TEXT, path);
        }
        libsrc_web_if_present();
        zk_box(text, ZK_BOX_ERROR);
    }
    return result;
}

ZKAPI void* ZK_cppLoad(const char* name, int length, void** out, intptr_t value)
{
    int result = 0, n = 0;
    void* memory = NULL;
    module_load_run(NULL, ZK_LOAD_LIBRARY, name, length, (intptr_t)out, value, &result, &memory, &n);
    if (!memory && out)
        *out = NULL;
    return memory;
}

ZKAPI void ZK_cppFree(void* module)
{
    if (!module)
        return;
    ModuleHeader* m = (ModuleHeader*)module;
    module_run_handlers(m);
    module_list_unload((ModuleEntry*)m->dependency_list, m->module_count);
    m->dependency_list = NULL;
    m->module_count = 0;
    if (m->cleanup)
        ((ZkRoutineFn)m->cleanup)();
    call_module_exit(m, m->exit_offset, 0);
    module_block_free(m);
}
