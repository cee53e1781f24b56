// Loaders of the library sources compiled at run time, their release at
// shut-down, the exports that forward to the web engine, ZK_getdata and
// ZK_syspara.
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "innerfunc.h"
#include "zkcompile.h"
#include "libsrc.h"
#include "run_environment.h"
#include "shutdown_hooks.h"
#include "zkinternal.h"

// Keeps run-time compiled libraries as pairs: a module that owns the code and a pointer that the
// module's entry published. load_source compiles a source and yields both; the loaders store them
// in the variables below, and callers reach the code through slot_call, or directly where a plain
// function was published. The code library is shared, so its pointer is copied into the assembler
// library and the web engine after loading. The data and drawing libraries are loaded for one use
// and released after it. At shut-down two hooks release the kept modules and clear the pointers.
void* libsrc_web_engine;
void* libsrc_code_library;
void* libsrc_asm_library;
void* libsrc_file_handler;
static void* web_module;
static void* code_module;
static void* asm_module;
static void* file_module;
static void* func_module;
// True while zkfunc.cpp is being compiled and its entry runs.
static bool func_loading;
// Above 0 while a library source is being compiled. It is a count and not a flag, so a load begun
// inside another one does not clear it too early.
int libsrc_compiling;

// Every slot is called with the object and ten pointer-sized values; a slot
// reads the ones it takes (the caller clears the stack).
typedef intptr_t (*SlotFn)(void* obj, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t, intptr_t, intptr_t);

// Calls slot n of an object: the n-th function of the table its first member points to.
static intptr_t slot_call(void* obj, int n, intptr_t a0 = 0, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                          intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0, intptr_t a7 = 0, intptr_t a8 = 0,
                          intptr_t a9 = 0)
{
    // The object must not be NULL and n must lie inside its table; neither is checked here, so
    // callers test the object first.
    void** table = *(void***)obj;
    return ((SlotFn)table[n])(obj, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}
#define P(x) ((intptr_t)(x))

// Reads the object as an array of pointers. A NULL object gives NULL, which lets lookups be
// chained without a test at each step.
static void* object_member(void* obj, int n)
{
    return obj ? ((void**)obj)[n] : NULL;
}

static void set_member(void* obj, int n, void* value)
{
    if (obj)
        ((void**)obj)[n] = value;
}

// Releases a module as ZK_cppFree does.
static void module_release(void* module)
{
    if (!module)
        return;
    typedef void (*FreeFn)(void*);
    // The release function is taken from the table row at each call, so that row must stay valid
    // until the last module is gone at shut-down.
    FreeFn cpp_free = (FreeFn)innerfunc_table.rows[ZK_ROW_CPPFREE].function;
    cpp_free(module);
}

static bool source_found(const char* name)
{
    // Asks for no data, only for the result: a negative one counts as not found.
    return ZK_readfile(name, NULL, NULL, 0) >= 0;
}

static void show_load_failure(const char* name)
{
    char text[128];
    snprintf(text, sizeof text, "%s%s", name, source_found(name) ? ZK_SRC_HAS_ERRORS : ZK_SRC_NOT_FOUND);
    zk_box(text, ZK_BOX_ERROR);
}

// Compiles a library source in library mode; its entry publishes through *out.
static void* load_source(CompileContext* ctx, const char* name, void** out)
{
    *out = NULL;
    libsrc_compiling++;
    void* module = module_load(ctx, ZK_LIBSRC_MODE, name, 0, out, 0);
    libsrc_compiling--;
    return module;
}

// Must run after any change of the code library, also when it became NULL, so that neither holder
// keeps a pointer into a released module. Holders that are not loaded yet are skipped by
// set_member.
static void share_code_library(void)
{
    set_member(libsrc_asm_library, ZK_ASM_MEMBER_CODE, libsrc_code_library);
    set_member(libsrc_web_engine, ZK_WEB_MEMBER_CODE, libsrc_code_library);
}

// A compile with nothing to compile, so that the saved compiler state is
// loaded before zkweb.cpp is compiled; it prints nothing and its text goes.
void libsrc_prepare_web_compile(void)
{
    // The zeroed context is the starting state for the compile; without memory the preparation is
    // skipped and the web compile goes ahead without it.
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    if (!ctx)
        return;
    ByteBuffer ir = {NULL, 0, 0};
    ZK_compile_begin(ctx, NULL, NULL, 0, &ir, "", ZK_MODE_SILENT, 0, 0, ZK_WEB_PREPARE_CODE_BASE);
    ZK_compile_end(ctx, ZK_END_KEEP);
    free(ctx->message_text);
    free(ir.data);
    free(ctx);
}

ZKAPI void* ZK_web(void)
{
    if (libsrc_web_engine)
        return libsrc_web_engine;
    libsrc_prepare_web_compile();
    void* engine = NULL;
    void* module = load_source(NULL, ZK_SRC_WEB, &engine);
    // Success is judged by the published pointer, not by the module: a source can compile and
    // still publish nothing, and its module must then be released.
    if (!engine) {
        module_release(module);
        show_load_failure(ZK_SRC_WEB);
        return NULL;
    }
    web_module = module;
    // Set before the code library is loaded, because share_code_library writes that library into
    // the engine through this variable.
    libsrc_web_engine = engine;
    libsrc_load_code(NULL, 0);
    return libsrc_web_engine;
}

// The engine when zkweb.cpp is there (loaded on first use), else NULL
// without a box: for the calls that only give the engine its chance before
// a box of their own or before a name is offered to it.
void* libsrc_web_if_present(void)
{
    if (libsrc_web_engine || !source_found(ZK_SRC_WEB))
        return libsrc_web_engine;
    return ZK_web();
}

// A missing zkcode.cpp is the normal case (the built-in generator serves):
// only a present file that publishes nothing gets a box.
void* libsrc_load_code(CompileContext* ctx, int force)
{
    // With force set, a loaded library is compiled anew. The old module is released only after the
    // new compile has ended, and it goes even when that compile published nothing; the library
    // pointer is then NULL.
    if (!libsrc_code_library || force) {
        void* library = NULL;
        void* module = load_source(ctx, ZK_SRC_CODE, &library);
        module_release(code_module);
        code_module = library ? module : NULL;
        libsrc_code_library = library;
        if (!library) {
            module_release(module);
            if (source_found(ZK_SRC_CODE))
                show_load_failure(ZK_SRC_CODE);
        }
    }
    share_code_library();
    return libsrc_code_library;
}

// Compiles the assembler library anew at each call, after releasing the previous module. It needs
// the code library: without one nothing is compiled and the current pointer is returned.
void* libsrc_load_asm(CompileContext* ctx)
{
    libsrc_load_code(ctx, 0);
    if (libsrc_code_library) {
        module_release(asm_module);
        asm_module = NULL;
        libsrc_asm_library = NULL;
        void* library = NULL;
        void* module = load_source(ctx, ZK_SRC_ASM, &library);
        if (library) {
            asm_module = module;
            libsrc_asm_library = library;
        } else {
            module_release(module);
            show_load_failure(ZK_SRC_ASM);
        }
    }
    share_code_library();
    return libsrc_asm_library;
}

intptr_t libsrc_call_asm(CompileContext* ctx, char* text, int* pos, int end, void* code, int value)
{
    if (!libsrc_asm_library)
        libsrc_load_asm(ctx);
    if (!libsrc_asm_library)
        return ZK_ASM_FAILED;
    // The code library is told of the block before the assembler runs, with the same context.
    if (libsrc_code_library)
        slot_call(libsrc_code_library, ZK_CODE_SLOT_BEFORE_ASM, P(ctx));
    intptr_t r = slot_call(libsrc_asm_library, ZK_ASM_SLOT_BLOCK, P(ctx), P(text), P(pos), end, P(code), value);
    // Only the pointer is cleared. The module stays in asm_module until libsrc_load_asm releases
    // it, just before it compiles the replacement.
    if (r == ZK_ASM_FAILED)
        libsrc_asm_library = NULL;  // loaded again at the next block
    return r;
}

const char* libsrc_name_text(int id)
{
    // Goes from the assembler library to its code library and on to the names object; if one of
    // them is absent the result is NULL.
    void* names = object_member(object_member(libsrc_asm_library, ZK_ASM_MEMBER_CODE), ZK_CODE_MEMBER_NAMES);
    return names ? (const char*)slot_call(names, ZK_NAMES_SLOT_TEXT, id) : NULL;
}

bool libsrc_call_file(CompileContext* ctx, char* source, int* pos, int end)
{
    if (!file_module)
        file_module = load_source(ctx, ZK_SRC_FILE, &libsrc_file_handler);
    // A module that was kept but published no handler is not compiled again, so later calls end
    // here with false.
    if (!libsrc_file_handler)
        return false;
    typedef void (*HandlerFn)(CompileContext*, char*, int*, int, int);
    ((HandlerFn)libsrc_file_handler)(ctx, source, pos, end, zk_run_env.packed_mode);
    return true;
}

// The mark guards against a load of zkfunc.cpp that asks for the second
// table again while it is being compiled.
void libsrc_load_func(void)
{
    if (func_loading || innerfunc_table2)
        return;
    // Set before the compile starts: a lookup of an id past the built-in rows during it comes back
    // here and returns at once, with the second table still NULL.
    func_loading = true;
    void* entry = NULL;
    void* module = load_source(NULL, ZK_SRC_FUNC, &entry);
    if (entry) {
        typedef void (*PublishFn)(InnerFuncRow**, int32_t*, InnerFuncRow*, int32_t);
        // The module is kept because the published table may point into it; libsrc_release_func
        // drops both together.
        func_module = module;
        ((PublishFn)entry)(&innerfunc_table2, &innerfunc_table2_count, innerfunc_table.rows, innerfunc_table.count);
    } else {
        module_release(module);
        show_load_failure(ZK_SRC_FUNC);
    }
    func_loading = false;
}

// Returns the length of the block and gives the caller a malloc'ed copy in *out, to be freed by
// the caller. On failure, or for an empty block, *out is NULL and the length is 0. A NULL out is
// allowed: the length is still returned and the copy is freed here.
ZKAPI int ZK_STD ZK_getdata(int block, char** out, CompileContext* ctx)
{
    char* ignored;
    if (!out)
        out = &ignored;
    *out = NULL;
    void* function = NULL;
    void* module = load_source(ctx, ZK_SRC_DATA, &function);
    int len = 0;
    if (function) {
        typedef int (*DataFn)(int, char**);
        char* data = NULL;
        len = ((DataFn)function)(block, &data);
        if (len != 0) {
            // The data is copied because it may lie inside the module, which is released before
            // the return. A negative length, a NULL block or a failed malloc ends as length 0.
            char* copy = len > 0 && data ? (char*)malloc(len) : NULL;
            if (copy)
                memcpy(copy, data, len);
            else
                len = 0;
            *out = copy;
            if (out == &ignored)
                free(copy);
        }
    } else {
        show_load_failure(ZK_SRC_DATA);
    }
    module_release(module);
    return len;
}

static int draw_result(intptr_t r)
{
    // Turns a positive result into 0 for success and moves the others below zero: 0 becomes -1 and
    // -1 becomes -2.
    return r > 0 ? 0 : (int)r - 1;
}

static void resolve_icon_name(char* out, const char* base_dir, const char* name)
{
    // A leading slash or backslash, or a colon in second place as in C:\a.ico, marks an absolute
    // name. name[0] is tested first so that an empty name is not read past its end.
    bool absolute = name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':');
    // The two parts are joined without a separator, so base_dir has to bring its own: "C:/app/"
    // and "a.ico" give "C:/app/a.ico".
    snprintf(out, ZK_PATH_MAX, "%s%s", absolute || !base_dir ? "" : base_dir, name);
    ZK_tidyPath(out);
}

int libsrc_draw_image(CompileContext* ctx, char* stub, int icon_offset, const char* const* icon,
                      const char* base_dir, int flag)
{
    const char* spec = icon ? icon[0] : NULL;
    // No name, an empty one, "0" and "1" select a built-in icon; the test of spec[1] keeps a file
    // name such as "1.ico" out of this case.
    bool default_icon = !spec || !spec[0] || ((spec[0] == '0' || spec[0] == '1') && !spec[1]);
    if (default_icon) {
        if (icon_offset == 0)
            return 0;
        bool console = spec && spec[0] == '1';
        char* data = NULL;
        int len = ZK_getdata(console ? ZK_DATA_CONSOLE_STUB : ZK_DATA_GUI_STUB, &data, ctx);
        int from = console ? ZK_ICON_OFFSET_CONSOLE : ZK_ICON_OFFSET_GUI;
        // A short data block would be read past its end: copy only a whole icon.
        if (data && len >= from + ZK_ICON_BYTES)
            memcpy(stub + icon_offset, data + from, ZK_ICON_BYTES);
        free(data);
        return 0;
    }
    // A single digit from 2 to 9 names a data block: "3" fetches block 3 and hands its bytes and
    // length to the drawing library.
    if (spec[0] >= '2' && spec[0] <= '9' && !spec[1]) {
        if (icon_offset == 0)
            return 0;
        char* data = NULL;
        int len = ZK_getdata(spec[0] - '0', &data, ctx);
        if (!data)
            return -1;
        void* library = NULL;
        void* module = load_source(ctx, ZK_SRC_DRAW, &library);
        intptr_t r = 0;
        if (library)
            r = slot_call(library, ZK_DRAW_SLOT_ICON, P(stub + icon_offset), P(data), P((intptr_t)len), P(0), P(0), P(0), P(0));
        module_release(module);
        free(data);
        return draw_result(r);
    }
    // Missing names fall back to the one before: with only the first given, all three are the same
    // file. The second entry is read first, so the array needs at least three entries here.
    const char* second = icon[1] ? icon[1] : spec;
    const char* third = icon[2] ? icon[2] : second;
    char names[3][ZK_PATH_MAX];
    resolve_icon_name(names[0], base_dir, spec);
    resolve_icon_name(names[1], base_dir, second);
    resolve_icon_name(names[2], base_dir, third);
    if (flag || icon_offset == 0)
        return 0;
    void* library = NULL;
    void* module = load_source(ctx, ZK_SRC_DRAW, &library);
    intptr_t r = 0;
    // The same slot serves files: each name is followed by 0 where the data case passes a length.
    if (library)
        r = slot_call(library, ZK_DRAW_SLOT_ICON, P(stub + icon_offset), P(names[0]), P(0), P(names[1]), P(0), P(names[2]), P(0));
    module_release(module);
    return draw_result(r);
}

static void* web_member(int n)
{
    return object_member(libsrc_web_engine, n);
}

ZKAPI void* ZK_htmlLoad(intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6,
                        intptr_t a7, intptr_t a8, intptr_t a9)
{
    ZK_web();
    void* html = web_member(ZK_WEB_MEMBER_HTML);
    if (!html)
        return NULL;
    return (void*)slot_call(html, ZK_HTML_SLOT_LOAD, P(a1), P(a2), P(a3), P(a4), P(a5), P(a6), P(a7), P(a8), P(a9));
}

// Does not load the engine, unlike ZK_htmlLoad: without one the answer is 0.
ZKAPI intptr_t ZK_htmlFree(void* object, intptr_t a2, intptr_t a3)
{
    void* html = web_member(ZK_WEB_MEMBER_HTML);
    if (!html)
        return 0;
    return slot_call(html, ZK_HTML_SLOT_FREE, P(object), P(a2), P(a3));
}

static intptr_t script_run(intptr_t first, const uint16_t* text, int units, int64_t* result, int flag)
{
    void* script = web_member(ZK_WEB_MEMBER_SCRIPT);
    if (!script)
        return 0;
    ScriptResult record;
    memset(&record, 0, sizeof record);
    // The record is offered only when the caller wants a result; otherwise the engine gets NULL in
    // its place.
    intptr_t r = slot_call(script, ZK_SCRIPT_SLOT_RUN, P(first), P(text), P((intptr_t)units), P(result ? &record : NULL), P(flag));
    if (result) {
        *result = record.value;
        if (record.type == ZK_SCRIPT_VALUE_BLOCK)
            free((void*)(intptr_t)record.value);
    }
    return r;
}

ZKAPI intptr_t ZK_jsRunW(intptr_t first, const uint16_t* text, int len, int64_t* result)
{
    return script_run(first, text, len, result, ZK_SCRIPT_FLAG_WIDE);
}

ZKAPI intptr_t ZK_jsRunfW(intptr_t first, const uint16_t* format, ...)
{
    if (!web_member(ZK_WEB_MEMBER_SCRIPT))
        return 0;
    typedef int (*VswFn)(uint16_t*, size_t, const uint16_t*, va_list);
    // Taken from msvcrt.dll by name, the run-time that compiled programs share.
    VswFn vsw = (VswFn)zk_crt_proc("_vsnwprintf");
    uint16_t* text = (uint16_t*)malloc(ZK_SCRIPT_FORMAT_UNITS * sizeof(uint16_t));
    if (!text || !vsw) {
        free(text);
        return 0;
    }
    va_list ap;
    va_start(ap, format);
    // The limit leaves one unit free for the terminator, which this function does not write when
    // the text fills the whole limit.
    int n = vsw(text, ZK_SCRIPT_FORMAT_UNITS - 1, format, ap);
    va_end(ap);
    intptr_t r = 0;
    // A text that does not fit gives a negative count, so it is dropped and not run in part.
    if (n > 0) {
        text[n] = 0;
        r = script_run(first, text, n, NULL, ZK_SCRIPT_FLAG_WIDE);
    }
    free(text);
    return r;
}

ZKAPI intptr_t ZK_jsRun(intptr_t first, const char* text, int len, int64_t* result)
{
    if (!web_member(ZK_WEB_MEMBER_SCRIPT) || !text)
        return 0;
    // A length of 0 or less means that the text ends at its zero byte.
    if (len < 1)
        len = (int)strlen(text);
    uint16_t local[ZK_SCRIPT_LOCAL_UNITS];
    uint16_t* wide = local;
    int units;
    // The strict comparison keeps room for the terminator: a text of ZK_SCRIPT_LOCAL_UNITS - 1
    // bytes still uses the stack buffer, one byte more goes to the heap.
    if (len < ZK_SCRIPT_LOCAL_UNITS) {
        units = ZK_strcpywm(local, ZK_SCRIPT_LOCAL_UNITS, text, len);
    } else {
        // GBK never yields more UTF-16 units than bytes.
        wide = (uint16_t*)malloc(((size_t)len + 1) * sizeof(uint16_t));
        if (!wide)
            return 0;
        units = ZK_strcpywm(wide, len + 1, text, len);
    }
    // A negative count from the conversion means failure, and the script is not run; a heap buffer
    // is still freed below.
    intptr_t r = units >= 0 ? script_run(first, wide, units, result, ZK_SCRIPT_FLAG_NARROW) : 0;
    if (wide != local)
        free(wide);
    return r;
}

ZKAPI intptr_t ZK_jsRunf(intptr_t first, const char* format, ...)
{
    if (!web_member(ZK_WEB_MEMBER_SCRIPT))
        return 0;
    typedef int (*VsFn)(char*, size_t, const char*, va_list);
    VsFn vs = (VsFn)zk_crt_proc("_vsnprintf");
    char* text = (char*)malloc(ZK_SCRIPT_FORMAT_UNITS);
    if (!text || !vs) {
        free(text);
        return 0;
    }
    va_list ap;
    va_start(ap, format);
    int n = vs(text, ZK_SCRIPT_FORMAT_UNITS - 1, format, ap);
    va_end(ap);
    intptr_t r = 0;
    if (n > 0) {
        text[n] = 0;
        r = ZK_jsRun(first, text, n, NULL);
    }
    free(text);
    return r;
}

ZKAPI intptr_t ZK_ImageCreate(void* image, int width, int height, int flags)
{
    ZK_web();
    void* engine = web_member(ZK_WEB_MEMBER_IMAGE);
    if (!engine)
        return 0;
    return slot_call(engine, ZK_IMAGE_SLOT_CREATE, P(image), P(width), P(height), P(flags));
}

ZKAPI intptr_t ZK_ImageLoad(void* image, const char* file, int flags)
{
    ZK_web();
    void* engine = web_member(ZK_WEB_MEMBER_IMAGE);
    if (!engine)
        return 0;
    return slot_call(engine, ZK_IMAGE_SLOT_LOAD, P(image), P(file), P(flags));
}

ZKAPI intptr_t ZK_ImageFree(void* image, intptr_t a2, intptr_t a3)
{
    void* engine = web_member(ZK_WEB_MEMBER_IMAGE);
    if (!engine)
        return 0;
    return slot_call(engine, ZK_IMAGE_SLOT_FREE, P(image), P(a2), P(a3));
}

static intptr_t forward_to_web(int slot, intptr_t a, intptr_t b, intptr_t c)
{
    if (!libsrc_web_engine)
        return 0;
    // The shared section goes in front of the caller's three values, so the engine's slot receives
    // it as its first argument after the object.
    return slot_call(libsrc_web_engine, slot, P((void*)zk_shared_section), P(a), P(b), P(c));
}

intptr_t forward_to_web_slot120(intptr_t a, intptr_t b, intptr_t c)
{
    return forward_to_web(ZK_WEB_SLOT_FORWARD_120, a, b, c);
}

intptr_t forward_to_web_slot119(intptr_t a, intptr_t b, intptr_t c)
{
    return forward_to_web(ZK_WEB_SLOT_FORWARD_119, a, b, c);
}

// Each output pointer may be NULL and is then skipped. The two forwarders can be handed out before
// the engine exists, because they look it up at each call and answer 0 without it.
ZKAPI volatile void* ZK_STD ZK_syspara(void** instance, void** slot120, void** slot119)
{
    if (instance)
        *instance = (void*)zk_instance;
    if (slot120)
        *slot120 = (void*)forward_to_web_slot120;
    if (slot119)
        *slot119 = (void*)forward_to_web_slot119;
    return zk_shared_section;
}

// Has the signature of a Windows thread function: the argument is the text to load and the return
// value becomes the exit code. The loaded object is freed before the thread ends.
unsigned long __stdcall run_thread_main(void* entry_text)
{
    ZK_web();
    void* html = web_member(ZK_WEB_MEMBER_HTML);
    if (!html)
        return ZK_SCRIPT_NOT_RUN;
    intptr_t object = slot_call(html, ZK_HTML_SLOT_LOAD, P(entry_text), P(0), P(0), P(0), P(0), P(0), P(0), P(ZK_SCRIPT_HTML_RUN_MODE), P(0));
    if (!object)
        return ZK_SCRIPT_NOT_RUN;  // the engine said why
    slot_call(html, ZK_HTML_SLOT_FREE, P(object));
    return 0;
}

void call_record_cleanup(void* routine, int cpu_kind, const void* record)
{
    if (!routine)
        return;
    // Native code is called directly and receives its own address as first argument; code of the
    // VM kind has to go through the engine's VM object.
    if (cpu_kind != ZK_CPU_KIND_VM) {
        typedef void (*CleanupFn)(void*, int, const void*);
        ((CleanupFn)routine)(routine, cpu_kind, record);
        return;
    }
    void* vm = web_member(ZK_WEB_MEMBER_VM);
    if (!vm)
        return;
    // The VM gets a copy of fixed size, all zeros when there is no record. A record that is given
    // must be readable for ZK_CLEANUP_RECORD_BYTES bytes.
    char copy[ZK_CLEANUP_RECORD_BYTES] = {0};
    if (record)
        memcpy(copy, record, sizeof copy);
    // Here routine is not an address but a 32-bit value: the casts keep the low 32 bits and extend
    // the sign to pointer size.
    slot_call(vm, ZK_VM_SLOT_RUN, P((intptr_t)(int32_t)(intptr_t)routine), P(copy), P(0), P(0));
}

void call_module_exit(void* module, int exit_offset, int cpu_kind)
{
    // An offset of 0 means that the module has no exit code to run.
    if (exit_offset == 0)
        return;
    // Adds the rounding amount and clears the low bits to find the aligned code base that
    // exit_offset counts from; the mask works only if ZK_CODE_BASE_ALIGN is a power of two.
    uintptr_t base = ((uintptr_t)module + ZK_MODULE_ROUND) & ~(uintptr_t)(ZK_CODE_BASE_ALIGN - 1);
    if (cpu_kind != ZK_CPU_KIND_VM) {
        ((void (*)(void))(base + exit_offset))();
        return;
    }
    void* vm = web_member(ZK_WEB_MEMBER_VM);
    if (!vm)
        return;
    void* record[3] = {module, (void*)base, NULL};
    slot_call(vm, ZK_VM_SLOT_RUN, P((intptr_t)exit_offset), P(record), P(0), P(0));
}

// Shut-down: every kept module of the library sources is released.
static void libsrc_release_all(void)
{
    module_release(asm_module);
    module_release(code_module);
    module_release(file_module);
    module_release(web_module);
    // Cleared after the release, so that a late call finds no engine and returns early instead of
    // entering freed code.
    asm_module = code_module = file_module = web_module = NULL;
    libsrc_asm_library = libsrc_code_library = libsrc_file_handler = libsrc_web_engine = NULL;
}

// Shut-down: the second table and its module go.
static void libsrc_release_func(void)
{
    module_release(func_module);
    func_module = NULL;
    innerfunc_table2 = NULL;
    // With the table NULL and the count 0, lookups no longer reach rows of the released module.
    innerfunc_table2_count = 0;
}

static int libsrc_register_shutdown(void)
{
    zk_shutdown_hooks[ZK_SHUTDOWN_SOURCES] = libsrc_release_all;
    zk_shutdown_hooks[ZK_SHUTDOWN_PACKED] = libsrc_release_func;
    return 1;
}
// The initializer runs the registration while the library's static objects are set up, so no other
// code has to call it.
static int libsrc_shutdown_registered = libsrc_register_shutdown();
