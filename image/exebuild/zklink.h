// The link step, the compile-to-image driver and the module loader: the
// records of the code generator's output that they read, and their entries.
#ifndef ZK_EXEBUILD_ZKLINK_H
#define ZK_EXEBUILD_ZKLINK_H

#include <string.h>
#include "zkcompile.h"

// A field of the code that receives a function's address once every
// function is generated.
struct LabelFixup {
    int32_t position;
    int32_t addend;
    int32_t function;        // function id (IR start), -1 none
    int32_t addend2;
    int32_t function2;       // subtracted, -1 none
    uint8_t size;            // 1, 2, 4 or 8 bytes
    uint8_t absolute;        // 0: less the end of the field
};
static_assert(sizeof(LabelFixup) == 24, "LabelFixup size");

// A slot of the initialised data that holds an address.
struct DataFixup {
    uint32_t position;       // offset in the initialised bytes, kind in bits 31 and 30
    int32_t size;            // 1, 2, 4 or more
    int32_t value;
    int32_t extra;
};
static_assert(sizeof(DataFixup) == 16, "DataFixup size");

// One initialised range of the static data.
struct InitRange {
    int32_t offset;          // in the static data area; from the code base once the driver adds L
    int32_t length;
};
static_assert(sizeof(InitRange) == 8, "InitRange size");

// A library that the program loads at run time; becomes a ConstantBlock.
struct ImportItem {
    uint32_t length_word;    // bytes of the data, bit 31 a flag
    int32_t slot;            // static-data offset, a code offset after the link step
    const char* data;
};
#if defined(_WIN64)
static_assert(sizeof(ImportItem) == 16, "ImportItem size");
#else
static_assert(sizeof(ImportItem) == 12, "ImportItem size");
#endif

// One library that the sources name (#pragma lib); the fields from image
// to first_offset and used are the link step's.
struct LibraryRecord {
    char* exports;           // export table of a compiled library module
    char* image;             // the module image of a 'static' library (owned)
    void* native_handle;     // a system library loaded at compile time
    int32_t image_length;
    int32_t exports_length;
    int32_t name;            // string-pool offset of the file name
    int32_t file;
    int32_t line;
    int32_t record_offset;   // its include-file record, from the first module reference
    int32_t first_offset;    // the first module reference, from the user's first file
    uint8_t static_load;
    uint8_t used;            // the program imports from it
    int32_t namespace_id;
    int32_t handle_slot;     // static-data offset of the handle word, -1 none
};
#if defined(_WIN64)
static_assert(sizeof(LibraryRecord) == 64, "LibraryRecord size");
#else
static_assert(sizeof(LibraryRecord) == 52, "LibraryRecord size");
#endif

// The export names of one library module, kept in the root context for
// every compile of that root.
struct ModuleExportCache {
    char* image;
    char* exports;           // malloc'd
    char file[260];
    int32_t name_size;       // name length + 1
    int32_t name_hash;       // case-folding hash
    int32_t image_length;
    int32_t exports_length;
};

// A symbol of a system library fetched by the start-up code.
struct ExternRecord {
    int32_t slot;            // data offset of its pointer slot, -1 until bound
    int32_t symbol;
    int32_t reserved;        // a variable of a library module: its import id
    int32_t library_slot;    // data offset of the library's handle word; ZK_EXTERN_MODULE_DATA for a module's variable
};
enum { ZK_EXTERN_MODULE_DATA = -2 };
static_assert(sizeof(ExternRecord) == 16, "ExternRecord size");

// The link step's own part of a context.
struct LinkState {
    ModuleExportCache** export_cache;   // root context only
    int32_t export_cache_count;
    ExternRecord* externs;
    int32_t extern_count;
    int32_t import_handle_slot;         // handle slot of the last library load written, -1 none
};

enum : uint32_t {
    ZK_DFIX_FUNCTION = 0x80000000u,    // the value is a function id
    ZK_DFIX_DATA = 0x40000000u,        // the value is a static-data offset
    ZK_DFIX_POSITION = 0x3FFFFFFFu,    // both clear: an offset from the end of the code
    ZK_IMPORT_BY_HANDLE = 0x80000000u, // length word of a library loaded by handle: no data
};

enum {
    // The leading start-up call of a unit's IR.
    ZK_STARTUP_TARGET_AT = 8,
    ZK_STARTUP_CALL_FROM = 6,
    ZK_STARTUP_CALL_END = 27,
    ZK_IR_NOP = 125,

    // Growth steps of the link step's lists.
    ZK_RELOC_STEP = 1024,
    ZK_RELOC_RUN_MIN = 3,              // consecutive data slots written as one run
    ZK_ARM_GROUP = 16,                 // four instruction words holding a 64-bit immediate
    ZK_ARM_IMM_SHIFT = 5,
    ZK_CODE_PAD_STEP = 0x10000,

    // Libraries named by sources.
    ZK_LIBRARY_STEP = 8,
    ZK_EXPORT_CACHE_STEP = 16,
    ZK_EXTERN_STEP = 1024,
    ZK_LIBRARY_LOAD_DEPTH = 32,        // nested library loads before the chain is refused
    ZK_MSG_LIBRARY_FAILED = 1109,
    ZK_MSG_LIBRARY_NO_EXPORTS = 2249,
    ZK_MSG_LIBRARY_OWN_FILE = 3038,
    ZK_MSG_LIBRARY_OTHER_NAMESPACE = 2759,
    ZK_MSG_LIBRARY_SAME_NAMESPACE = 2760,
    ZK_MSG_LIBRARY_STATIC_NATIVE = 2595,
    ZK_LIBRARY_MSG_ARG = 101,
    ZK_LIBRARY_MSG_OWN_FILE_ARG = 1,
    ZK_IMPORT_TOKEN_SIZE = 12,         // name token, pool offset, static flag
    ZK_STARTUP_ROOM = 128,
    ZK_STARTUP_GROW = 0x10000,
    ZK_INNER_LOAD_LIBRARY = 0x3FF00000,
    ZK_INNER_FREE_LIBRARY = 0x3FF00001,
    ZK_INNER_EXP_FREE = 0x3FF00004,
    ZK_UNLOAD_ROOM = 64,                // free bytes of the end function's code before each release
    ZK_CALL_RESULT_VOID_FLAG = 0x8B,    // void result with the call flag
    ZK_INNER_GET_PROC = 0x3FF00002,
    ZK_INNER_ZKC_MALLOC = 0x3FF00007,
    ZK_INNER_ZKC_FREE = 0x3FF00008,
    ZK_INNER_MALLOC = 0x3FF00009,
    ZK_INNER_FREE = 0x3FF0000A,
    ZK_CALL_RESULT_POINTER_FLAG = 132,  // int result with the call flag
    ZK_SOURCE_SYSTEM_LIBRARY = 0x8,     // include-file flag: not a file on disk
    // The start-up code that loads one library: 122, source name, argument,
    // file name, argument, the call, result, slot, store, pop.
    ZK_LOAD_SEQUENCE = 52,
    ZK_LOAD_NAME_ITEM = 12,             // the file name's item in a sequence
    ZK_LOAD_SLOT_ITEM = 44,             // the slot's item in a sequence
    ZK_LOAD_ARG_SIZE = 5,
    ZK_LOAD_TAG_OPEN = 122,
    ZK_LOAD_TAG_STRING = 8,
    ZK_LOAD_TAG_ARG = 12,
    ZK_LOAD_TAG_CALL = 10,
    ZK_LOAD_TAG_STATIC = 3,
    ZK_LOAD_TAG_POP = 26,
    ZK_OOM_LOAD_CODE = 2907,
    ZK_OOM_UNLOAD_CODE = 2909,

    // Sites of out-of-memory reports.
    ZK_OOM_RELOC_MERGE = 2921,
    ZK_OOM_DATA_RELOC = 2965,
    ZK_OOM_CODE_PAD = 2901,
    ZK_OOM_CONSTANTS = 2902,
    ZK_OOM_LIBRARIES = 2903,
    ZK_OOM_VM_PREPASS = 2908,
    ZK_CODE_LIBRARY_GENERATE = 0,      // slot of the code library's generator
    ZK_OOM_IMPORTS = 2904,
    ZK_IMPORT_BLOB_STEP = 0x1000,
    ZK_IMPORT_NAME_MAX = 1024,

    // Messages of the driver.
    ZK_MSG_NO_ENTRY = 4908,
    ZK_MSG_NO_LIBRARY_FUNCTION = 4901,
    ZK_MSG_STUB_MISSING = 4912,
    ZK_MSG_ICON = 1106,
    ZK_STUB_MISSING_ARG = 100,

    // Stubs of executables.
    ZK_ICON_CONSOLE_64 = 97040,
    ZK_ICON_GUI_64 = 97552,
    ZK_ICON_32 = 80144,
    ZK_DATA_BLOCK_GUI = 0,
    ZK_DATA_BLOCK_CONSOLE = 1,
    ZK_DIRECTORY_RECORD_EXTRA = 25,    // 24-byte head and the NUL
};

#define ZK_STUB_ARM_FILE "zksd.arm"
#if defined(_WIN64)
#define ZK_STUB_CONSOLE_NAME "zkd.exp"
#define ZK_STUB_GUI_NAME "zkw.exp"
#else
#define ZK_STUB_CONSOLE_NAME "zkd.e32"
#define ZK_STUB_GUI_NAME "zkw.e32"
#endif

// The code generator's entry and its start-up callback.
typedef void (*ZkStartupBuildFn)(CompileContext* ctx);
typedef void (*ZkGenUnitFn)(CompileContext* ctx, ZkStartupBuildFn startup, ByteBuffer* code, void* asm_library);
void gen_unit(CompileContext* ctx, ZkStartupBuildFn startup, ByteBuffer* code, void* asm_library);
void start_function_build(CompileContext* ctx);
// Moves the generator's code records and code lists into the link tables;
// false when a list cannot grow.
bool codegen_hand_over_tables(CompileContext* ctx);
// The generator that the link step calls: gen_unit unless a test stands a double in.
extern ZkGenUnitFn zk_gen_unit_hook;

void merge_into_root_context(CompileContext* ctx, int flag);
// Where a symbol was declared (a body compiled later: defined); false when it has no place.
bool declaration_place(CompileContext* ctx, int32_t s, const char** file, int* line);
void print_note_line(CompileContext* ctx, const char* file, int line, const char* text, int n);
void print_declared_at(CompileContext* ctx, int32_t s, const char* text);
void note_see_declaration(CompileContext* ctx, int32_t s);
// The link step's part of a context, made on first use; NULL when memory runs out.
LinkState* link_state(CompileContext* ctx);
// Library records and import items (grown by 8); NULL when memory runs out.
LibraryRecord* library_record_add(CompileContext* ctx);
ImportItem* import_list_add(CompileContext* ctx);
// The import token of #pragma lib at *position: a library record and, for a
// system library, its loading code; the position moves past the token.
void library_import_token(CompileContext* ctx, const char* text, int* position, int end);
// Writes the code that loads a library at start-up; 0 when a system library
// exists but cannot be loaded by this build.
int import_emit_load(CompileContext* ctx, int32_t name, void** native_handle);
// Resolves the libraries of the library list (link step, step 3).
void link_libraries(CompileContext* ctx);
// Publishes a library compile's export names in its root context.
void link_publish_exports(CompileContext* ctx);
// An import of a named library module that exports the name: the symbol's
// address 0x80000000 | ImportRecord offset, or 0 when no library exports it.
int32_t library_import_bind(CompileContext* ctx, const char* name, int length);
// The same for a symbol, by the last component of its name.
int32_t library_import_of_symbol(CompileContext* ctx, int32_t symbol);
// Extern binding of symbols of system libraries and the allocation operators.
ExternRecord* extern_record_add(CompileContext* ctx, int32_t symbol, int32_t library_slot);
void bind_imported_symbol(CompileContext* ctx, ExternRecord* record);
// Makes the item whose payload is given refer to the record's slot (made first
// when it has none): a call through the slot, an address as the value in it
// (plus offset, -1 none); 0, or 1 for an item it cannot rebind.
int extern_operand_bind(CompileContext* ctx, uint8_t* payload, int record_flag, int32_t offset, ExternRecord* record);
// Calls of functions that a system library named by the sources exports go through
// slots the start-up code fills; run before the start-up function is built.
void extern_bind_system_calls(CompileContext* ctx);
int emit_alloc_call(CompileContext* ctx, char* callee, int allocate, int record_flag);
void link_libraries_free(CompileContext* ctx);
void finish_compile_link(CompileContext* ctx);
int build_export_table(CompileContext* ctx, const FunctionRecord* records, int count, char* out, int offset);
int export_table_size(CompileContext* ctx, FunctionRecord* records, int count, int adjust);
int compile_and_build(CompileOptions* request, CompileContext* parent);
// As compile_and_build, but the request's source text (from malloc) is the
// compile's to free as soon as it is preprocessed; source_text is NULL on return.
int compile_and_build_taking_source(CompileOptions* request, CompileContext* parent);
ZKAPI int ZK_STD ZK_compile_get_asmcode_pos_frvmcode(CompileContext* ctx, int ir_position);
// Frees the link step's tables at compile end.
void link_tables_free(CompileContext* ctx);

// Lays the compiled unit of a context out as an image (stub, header, body,
// trailing lists) or, for a code base of its own, as a bare block; sets
// *length. NULL when there is nothing to hand out (reported where the
// format asks for a message).
char* image_build(CompileContext* ctx, const CompileOptions* request, int entry_kind, int entry_result,
                  int exit_offset, int* length);

// A file as an image: read when it holds one, else compiled as a module
// image (messages to z.err). 0 with an image, 3 nothing produced, 5 the file
// cannot be read, 6 errors.
int module_compile_cached(CompileContext* ctx, const char* name, char** image, int* length, int library);
// Runs a C source file (length 0) or a buffer holding an image or a source;
// the entry gets (a1, a2, 0, 0). 0 after a run, else the failure's code.
ZKAPI int ZK_cppRun(const char* name, int length, int a1, intptr_t a2);
// Loads a program or module in library mode: its entry has run (out, value, 0, 0)
// and it stays loaded until ZK_cppFree. The module memory, or NULL.
ZKAPI void* ZK_cppLoad(const char* name, int length, void** out, intptr_t value);
// Unloads a module of ZK_cppLoad: its dependencies, its clean-up and exit routines, its memory.
ZKAPI void ZK_cppFree(void* module);

// Classification of an image for the cache (also ZK_compile_get_exeInfo's result).
enum {
    ZK_CACHE_BEHIND_STUB = 0,
    ZK_CACHE_BARE = 1,
    ZK_CACHE_LIBRARY = 2,             // codes up to here are usable
    ZK_CACHE_SHORT = 3,
    ZK_CACHE_NATIVE = 4,
    ZK_CACHE_UNREADABLE_CODE = 5,
    ZK_CACHE_CHANGED = 7,
    ZK_CACHE_VERSION = 8,
};
int image_check_cache(const char* image, int length);
bool image_cache_path(const char* source, char* out);
bool image_cache_read(const char* source, char** image, int* length);
void image_cache_write(const char* source, const char* image, int length);
ZKAPI int ZK_STD ZK_compile_get_exeInfo(const char* name_or_image, int length);

// Writers of the link step's start-up code; the caller has made the room.
static inline void link_put8(ByteBuffer* b, int v) { b->data[b->length++] = (char)v; }

static inline void link_put32(ByteBuffer* b, int32_t v)
{
    memcpy(b->data + b->length, &v, 4);
    b->length += 4;
}

// An operand item: tag, int32, tag.
static inline void link_put_item(ByteBuffer* b, int tag, int32_t v)
{
    link_put8(b, tag);
    link_put32(b, v);
    link_put8(b, tag);
}

#endif
