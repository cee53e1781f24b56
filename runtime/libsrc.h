// Loaders of the library sources compiled at run time (zkweb.cpp, zkcode.cpp,
// zkasm.cpp, zkfile.cpp, zkfunc.cpp, zkdata.cpp, zkdraw.cpp) and the calls
// into what they publish.
#ifndef ZK_RUNTIME_LIBSRC_H
#define ZK_RUNTIME_LIBSRC_H

#include <stdint.h>
#include "zkrt.h"
#include "zkimage.h"

struct CompileContext;

// Above 0 while a library source is being compiled behind the user's back:
// such a compile prints nothing unless it fails.
extern int libsrc_compiling;

// The web engine when its library source is there, else NULL (no box).
void* libsrc_web_if_present(void);

// File names of the library sources.
#define ZK_SRC_WEB "zkweb.cpp"
#define ZK_SRC_CODE "zkcode.cpp"
#define ZK_SRC_ASM "zkasm.cpp"
#define ZK_SRC_FILE "zkfile.cpp"
#define ZK_SRC_FUNC "zkfunc.cpp"
#define ZK_SRC_DATA "zkdata.cpp"
#define ZK_SRC_DRAW "zkdraw.cpp"
#define ZK_SRC_NOT_FOUND " - File Not Found."
#define ZK_SRC_HAS_ERRORS " - File Has Errors."

enum {
    ZK_LIBSRC_MODE = 1,                // module loader's library mode
    ZK_WEB_PREPARE_CODE_BASE = -2,     // the web engine's preparatory compile rests on the built-in header
    // Members of the web engine (pointer-sized, member 0 is the slot table).
    ZK_WEB_MEMBER_HTML = 1,
    ZK_WEB_MEMBER_IMAGE = 4,
    ZK_WEB_MEMBER_SCRIPT = 7,
    ZK_WEB_MEMBER_VM = 8,
    ZK_WEB_MEMBER_CODE = 9,
    // Slots of the web engine itself.
    ZK_WEB_SLOT_TEST_NOTICE = 114,     // (the engine) before a test-build run
    ZK_WEB_SLOT_FORWARD_119 = 119,
    ZK_WEB_SLOT_FORWARD_120 = 120,
    // Slots of the members.
    ZK_HTML_SLOT_LOAD = 0,
    ZK_HTML_SLOT_FREE = 1,
    ZK_IMAGE_SLOT_CREATE = 0,
    ZK_IMAGE_SLOT_FREE = 1,
    ZK_IMAGE_SLOT_LOAD = 2,
    ZK_SCRIPT_SLOT_RUN = 0,
    ZK_VM_SLOT_RUN = 0,
    ZK_ASM_MEMBER_CODE = 1,
    ZK_ASM_SLOT_BLOCK = 0,             // (context, text, position, end, code buffer, value) -> result, -1 failed
    ZK_CODE_SLOT_BEFORE_ASM = 6,       // (context) before each inline assembler block
    ZK_CODE_MEMBER_NAMES = 1,          // the code library's name service
    ZK_NAMES_SLOT_TEXT = 1,            // (name id) -> its text, or NULL
    ZK_ASM_FAILED = -1,
    ZK_DRAW_SLOT_ICON = 23,
    // Script runs.
    ZK_SCRIPT_FLAG_WIDE = 0x81,
    ZK_SCRIPT_FLAG_NARROW = 1,
    ZK_SCRIPT_FORMAT_UNITS = 16384,
    ZK_SCRIPT_LOCAL_UNITS = 4096,
    ZK_SCRIPT_VALUE_BLOCK = 7,         // a result value that is a block the caller frees
    ZK_SCRIPT_HTML_RUN_MODE = 2,       // the run-mode-2 thread's argument to HTML load
    // Stub data blocks of zkdata.cpp.
    ZK_DATA_GUI_STUB = 0,
    ZK_DATA_CONSOLE_STUB = 1,
    ZK_ICON_BYTES = 15032,
    ZK_ICON_OFFSET_GUI = 97552,
    ZK_ICON_OFFSET_CONSOLE = 97040,
};

// The script engine's result record.
struct ScriptResult {
    uint16_t type;
    uint16_t reserved[3];
    int64_t value;
};
static_assert(sizeof(ScriptResult) == 16, "ScriptResult size");

// The record handed to a clean-up routine.
enum { ZK_CLEANUP_RECORD_BYTES = 24 };

// What the loaded sources published (NULL until loaded).
extern void* libsrc_web_engine;
extern void* libsrc_code_library;
extern void* libsrc_asm_library;
extern void* libsrc_file_handler;

void* libsrc_load_code(CompileContext* ctx, int force);
void* libsrc_load_asm(CompileContext* ctx);
// Hands the text after a statement's '<' to the handler of zkfile.cpp (loaded
// on first use); false when there is none.
bool libsrc_call_file(CompileContext* ctx, char* source, int* pos, int end);
// Hands one inline assembler block to the assembler library (loaded on first
// use); ZK_ASM_FAILED when there is none or it gave up (it is then dropped).
intptr_t libsrc_call_asm(CompileContext* ctx, char* text, int* pos, int end, void* code, int value);
// The text of a name id from the name service of the assembler library's code
// library, or NULL when there is none or it does not know the id.
const char* libsrc_name_text(int id);
void libsrc_load_func(void);
int libsrc_draw_image(CompileContext* ctx, char* stub, int icon_offset, const char* const* icon,
                      const char* base_dir, int flag);
intptr_t forward_to_web_slot120(intptr_t a, intptr_t b, intptr_t c);
intptr_t forward_to_web_slot119(intptr_t a, intptr_t b, intptr_t c);
// The thread of a script image: 0, or ZK_SCRIPT_NOT_RUN when the engine is missing or loaded no page.
enum { ZK_SCRIPT_NOT_RUN = 1 };
unsigned long __stdcall run_thread_main(void* entry_text);
void call_record_cleanup(void* routine, int cpu_kind, const void* record);
void call_module_exit(void* module, int exit_offset, int cpu_kind);

// The compile that ZK_web runs before it loads the engine (a context of its
// own: no parent, no source, empty name, mode 3, code base -2, end type 2).
void libsrc_prepare_web_compile(void);

ZKAPI void* ZK_web(void);
ZKAPI int ZK_STD ZK_getdata(int block, char** out, CompileContext* ctx);
ZKAPI volatile void* ZK_STD ZK_syspara(void** instance, void** slot120, void** slot119);
ZKAPI void* ZK_htmlLoad(intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6,
                        intptr_t a7, intptr_t a8, intptr_t a9);
ZKAPI intptr_t ZK_htmlFree(void* html, intptr_t a2, intptr_t a3);
ZKAPI intptr_t ZK_jsRunW(intptr_t first, const uint16_t* text, int len, int64_t* result);
ZKAPI intptr_t ZK_jsRunfW(intptr_t first, const uint16_t* format, ...);
ZKAPI intptr_t ZK_jsRun(intptr_t first, const char* text, int len, int64_t* result);
ZKAPI intptr_t ZK_jsRunf(intptr_t first, const char* format, ...);
ZKAPI intptr_t ZK_ImageCreate(void* image, int width, int height, int flags);
ZKAPI intptr_t ZK_ImageLoad(void* image, const char* file, int flags);
ZKAPI intptr_t ZK_ImageFree(void* image, intptr_t a2, intptr_t a3);

#endif
