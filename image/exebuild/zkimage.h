// Compiled images: the header and lists of the image format, the records of
// a run (RunResult, module memory), and the loader, binder and run entry.
#ifndef ZK_IMAGE_ZKIMAGE_H
#define ZK_IMAGE_ZKIMAGE_H

#include <stddef.h>
#include <stdint.h>
#include "zkrt.h"

// The magic: 29 characters, zero bytes up to 32.
#define ZK_IMAGE_MAGIC "ZKos\x1f" "designed\x1f" "by\x1f" "OrvandiPelto"
#define ZK_IMAGE_SOURCE_NAME "exebuild"

enum {
    ZK_IMAGE_MAGIC_LENGTH = 29,
    ZK_IMAGE_MAGIC_FIELD = 32,
    ZK_IMAGE_HEADER_SIZE = 152,
    ZK_IMAGE_VERSION = 22000118,
    ZK_IMAGE_DEFAULT_STACK = 0x100000,

    // Where readers look for a header behind an executable stub.
    ZK_STUB_CONSOLE_64 = 0x1bc00,
    ZK_STUB_GUI_64 = 0x1be00,
    ZK_STUB_32 = 0x18400,
    ZK_STUB_ELF_LONG = 4180200,

    // Entry kinds.
    ZK_ENTRY_NONE = 0,
    ZK_ENTRY_MAIN = 1,
    ZK_ENTRY_WMAIN = 2,
    ZK_ENTRY_WINMAIN = 3,

    // Run modes.
    ZK_RUN_PLAIN = 0,
    ZK_RUN_TEST_BUILD = 1,
    ZK_RUN_SCRIPT = 2,

    // Piece table entries and list entries.
    ZK_PIECE_ENTRY_SIZE = 8,
    ZK_LIST_ENTRY_SIZE = 4,
    ZK_RELOC_RUN = (int32_t)0x80000000,       // starts a run: low 31 bits the count
    ZK_RELOC_IMPORT = (int32_t)0x80000000,    // slot content: an ImportRecord offset
    ZK_FIXUP_ABSOLUTE = (int32_t)0x80000000,  // 32-bit images: an absolute field
    ZK_FIXUP_IMPORT = (int32_t)0x80000000,    // field content: an ImportRecord offset
    ZK_LOW31 = 0x7fffffff,
    ZK_CONSTANT_BY_NAME = (int32_t)0x80000000, // length word flag: the bytes are a file name
    ZK_CONSTANT_HEAD = 8,                      // length word, slot offset

    // Records of the trailing source list.
    ZK_SOURCE_RECORD_HEAD = 24,
    ZK_SOURCE_ENTERED_TWICE = 0x2,   // in a module reference: the program imports from it
    ZK_MODULE_REF_IMAGE_OFFSET = 8,
    ZK_MODULE_REF_IMAGE_LENGTH = 12,

    // ImportRecord and ExportEntry heads.
    ZK_IMPORT_HEAD = 12,
    ZK_EXPORT_HEAD = 10,
    ZK_MODULE_LIST_STEP = 16,

    ZK_ATEXIT_STEP = 32,

    // module_load's mode that loads an image without running it.
    ZK_MODULE_LOAD_ONLY = 2,
    ZK_LOAD_LIBRARY_MODE = 1,

    // ModuleEntry flags.
    ZK_MODULE_OWNS_IMAGE = 1,
    ZK_MODULE_OWNS_EXPORTS = 2,

    // CPU kind of a RunResult whose module is vm code.
    ZK_CPU_KIND_VM = 1,

    // Results of image_run and ZK_functionRun.
    ZK_RUN_OK = 0,
    ZK_RUN_FAILED = 3,
    // The exit status of a program that could not be bound or started, and
    // of one ended because the user declined to go on without a module.
    ZK_EXIT_NOT_STARTED = ZK_RUN_FAILED,
};

// Module memory of each module: a ModuleHeader, then the code base at the
// next 128-byte boundary.
#if defined(_WIN64)
enum { ZK_MODULE_RESERVE = 160, ZK_MODULE_ROUND = 159, ZK_BUILD_CPU = ZK_CPU_X64, ZK_BUILD_POINTER_WIDTH = 64 };
#else
enum { ZK_MODULE_RESERVE = 148, ZK_MODULE_ROUND = 147, ZK_BUILD_CPU = ZK_CPU_X32, ZK_BUILD_POINTER_WIDTH = 32 };
#endif
enum { ZK_CODE_BASE_ALIGN = 128, ZK_STACK_ALIGN = 32 };

struct ImageHeader {
    char image_magic[ZK_IMAGE_MAGIC_FIELD];
    int32_t body_offset;
    int32_t body_length;
    int32_t exit_offset;
    int32_t piece_count;
    int32_t code_offset;
    int32_t memory_size;
    int32_t constants_offset;
    int32_t cpu_code;
    int32_t reloc_count;
    int32_t reloc_offset;
    int32_t fixup_count;
    int32_t fixup_offset;
    int32_t stack_size;
    int32_t total_length;
    int32_t format_version;
    int32_t datafiles_length;
    int32_t sources_offset;
    int32_t sources_length;
    int32_t packed_offset;
    int32_t packed_length;
    int32_t exports_offset;
    int32_t exports_length;
    int32_t module_count;
    int32_t first_module_offset;
    int32_t imports_offset;
    int32_t imports_length;
    uint8_t pointer_width;
    uint8_t entry_kind;
    uint8_t run_mode;
    uint8_t entry_result;
    uint8_t body_compressed;
    uint8_t library_unpacked;
    uint8_t skip_time_check;
    uint8_t reserved[9];
};
static_assert(sizeof(ImageHeader) == ZK_IMAGE_HEADER_SIZE, "ImageHeader size");
static_assert(offsetof(ImageHeader, body_offset) == 0x20, "ImageHeader body_offset");
static_assert(offsetof(ImageHeader, stack_size) == 0x50, "ImageHeader stack_size");
static_assert(offsetof(ImageHeader, imports_length) == 0x84, "ImageHeader imports_length");
static_assert(offsetof(ImageHeader, pointer_width) == 0x88, "ImageHeader pointer_width");
static_assert(offsetof(ImageHeader, skip_time_check) == 0x8e, "ImageHeader skip_time_check");

// One piece: its offset in module memory and its length.
struct PieceEntry {
    int32_t offset;
    int32_t length;
};

// The caller's record of a run in library mode.
struct RunResult {
    void* module_memory;      // the main image's ModuleHeader
    void* code_base;          // the entry is called here
    int64_t reserved;
    void* dependency_list;    // ModuleEntry array
    void* cleanup;            // called at release
    int32_t module_count;
    int32_t pointer_width;
    int32_t cpu_kind;
    int32_t exit_offset;
};

// At the start of each module's memory.
struct ModuleHeader {
    void* cleanup;            // the entry's result when the image asks for it, else 0
    void* dependency_list;    // main image in library mode only
    void* handlers;           // its own exit handlers (run_atexit), NULL none
    int32_t module_count;
    int32_t exit_offset;
};

// One module that an image depends on.
struct ModuleEntry {
    const char* image;
    const ImageHeader* header;
    const char* name;
    ModuleHeader* module_memory;
    char* code_base;
    const char* export_table;
    int32_t image_length;
    int32_t export_table_length;
    int32_t flags;
    int32_t memory_offset;
    int32_t name_hash;
    int32_t name_length;
};

// A loaded module handed to the library loader; told from a system module
// handle by its head.
struct LibraryHandle {
    ImageHeader head;
    char* export_table;
    void* module_memory;
    void* code_base;
    int32_t export_table_length;
    int32_t references;
};

#if defined(_WIN64)
static_assert(sizeof(RunResult) == 56, "RunResult size");
static_assert(sizeof(ModuleHeader) == 32, "ModuleHeader size");
static_assert(sizeof(ModuleEntry) == 72, "ModuleEntry size");
static_assert(sizeof(LibraryHandle) == 184, "LibraryHandle size");
#else
static_assert(sizeof(RunResult) == 40, "RunResult size");
static_assert(sizeof(ModuleHeader) == 20, "ModuleHeader size");
static_assert(sizeof(ModuleEntry) == 48, "ModuleEntry size");
static_assert(sizeof(LibraryHandle) == 172, "LibraryHandle size");
#endif
static_assert(sizeof(ModuleHeader) <= ZK_MODULE_RESERVE - ZK_CODE_BASE_ALIGN, "module reserve");

// The result argument of a plain run without a launcher's extras.
#define ZK_RUN_RESULT_QUIET ((RunResult*)(intptr_t)-1)

// Signatures of the code that a run calls.
typedef intptr_t (*ZkEntryFn)(intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4);
typedef void (*ZkRoutineFn)(void);
// Asked about an import that no module exports; non-zero stops the binding.
typedef int (*ZkMissingReporter)(const char* source, const char* module, const char* function, int length);

// Exports of the loader and the run entry.
ZKAPI int ZK_functionRun(const char* image, int length, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                         RunResult* result, char* paths);
// The status that the entry of the last plain run returned.
ZKAPI int ZK_run_exit_status(void);
ZKAPI int ZK_STD ZK_check_exehead(const char* image, int length);
ZKAPI const ImageHeader* ZK_get_exe_head(const char* image, int length, int* offset);
ZKAPI int ZK_run_set_code_ptr(const char* source, int code_length, int memory_size, const char* body,
                              int piece_count, const char* pieces, const int32_t* relocs, int reloc_count,
                              const int32_t* fixups, int fixup_count, const char* constants, int constant_count,
                              const char* first_module_ref, int module_ref_count, const char* imports,
                              int imports_length, const char* embed_body, RunResult* record);

// Inner interfaces of the loader.
ImageHeader* image_header_init(ImageHeader* header);
// Checks that the stored parts lie inside the buffer (header at offset);
// NULL when sound, else what is wrong.
const char* image_layout_check(const ImageHeader* header, int offset, int length);
// Checks the unpacked body: pieces, lists and blocks inside it and their
// targets inside module memory; NULL when sound, else what is wrong.
const char* image_body_check(const ImageHeader* header, const char* body, int body_length);
void image_report_damage(int line, const char* what);
// Finds the first module-reference record (NULL when none) and checks the
// records and their embedded images (room: bytes from the stored body on).
const char* image_module_refs(const ImageHeader* header, const char* stored, int64_t room, const char** first);

// The packed-file area of an uncompressed image replaced, or its first record
// cut out; the lists behind the body move along and the buffer may move.
// False (nothing changed) for a damaged or compressed image or no memory.
bool image_set_packed_area(char** image, int* length, int offset, const char* area, int area_length);
bool image_cut_packed_record(char** image, int* length, int offset);

// Length: the bytes of the buffer from the header on.

int image_run(const ImageHeader* header, int length, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
              void* wide_block, RunResult* result_arg, RunResult* record, LibraryHandle** handle);
int image_relocate(char* code_base, const char* source, int code_length, int memory_size, const PieceEntry* pieces,
                   int piece_count, const char* piece_bytes, const int32_t* relocs, int reloc_count,
                   int pointer_width, const char* imports, int imports_length, ModuleEntry* list,
                   int list_count, ZkMissingReporter reporter, intptr_t base);
int image_bind(char* code_base, const char* source, int code_length, int memory_size, const char* body,
               int piece_count, const char* piece_bytes, const int32_t* relocs, int reloc_count,
               const int32_t* fixups, int fixup_count, const char* constants, int constant_count,
               int pointer_width, const char* imports, int imports_length, ModuleEntry* list, int list_count);
void module_list_unload(ModuleEntry* list, int count);
// Registers an exit handler of the program of the innermost plain run; it
// runs when that run ends, before the image is freed. Outside a plain run
// it is the C run-time's atexit. The atexit row of compiled programs.
int run_atexit(ZkRoutineFn handler);
// The module whose entry is being called outside a plain run (a dependency,
// a library-mode module): the exit handlers that it registers are its own
// and run when it is released, last first. Returns the one it replaces.
ModuleHeader* module_entry_begin(ModuleHeader* module);
void module_entry_end(ModuleHeader* previous);
// Runs and forgets a module's own exit handlers, last registered first.
void module_run_handlers(ModuleHeader* module);
// Frees a block of module memory (from ZK_execAlloc) after running the exit handlers that lie in it.
void module_block_free(void* block);

// The run environment and the UTF-16 arguments of a wmain run.
void run_env_setup(const ImageHeader* header, const char* body, intptr_t a1, intptr_t a2, intptr_t a3,
                   char* paths, int entry_kind);
void* run_wide_args(int argc, char** argv, char** envp, uint16_t*** wargv, uint16_t*** wenvp);

#endif
