// Records and constants shared by the whole front end: the compile context,
// the compile request, symbols, attribute records, function records, the type
// codes, name-id forms and flags, and the compiler core's services.
//
// Where two descriptions of one record differ, the layout follows the record's
// owner: CompileOptions' code base is a 64-bit field in both builds (88/56
// bytes), FunctionRecord's pointers, position mark and register mask take the
// build's pointer width (376/344 bytes).
#ifndef ZK_CORE_ZKCOMPILE_H
#define ZK_CORE_ZKCOMPILE_H

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <stdint.h>
#include "zkrt.h"
#include "zktoken.h"
#include "zkimage.h"

// Type codes: the second byte of a SymbolRecord and of an AttrRecord.
enum {
    ZK_TC_CHAR = 0,
    ZK_TC_UCHAR = 1,        // also bool, with type symbol ZK_TS_BOOL
    ZK_TC_SHORT = 2,
    ZK_TC_USHORT = 3,       // also wchar_t, with type symbol ZK_TS_WCHAR
    ZK_TC_INT = 4,          // also long, with ZK_SF_LONG
    ZK_TC_UINT = 5,
    ZK_TC_INT64 = 6,
    ZK_TC_UINT64 = 7,
    ZK_TC_DOUBLE = 8,
    ZK_TC_FLOAT = 9,
    ZK_TC_POINTER = 10,
    ZK_TC_VOID = 11,
    ZK_TC_FUNCTION = 12,
    ZK_TC_ARRAY = 13,
    ZK_TC_STRUCT = 14,
    ZK_TC_UNION = 15,
    ZK_TC_CLASS = 16,
    ZK_TC_LAST_INTEGER = 7,
};

// Symbol kinds beyond the value kinds 0 to 16 (a value's kind is its type code).
enum {
    ZK_KIND_CLASS_BASE = 17,
    ZK_KIND_ALIAS = 18,
    ZK_KIND_TYPE_NAME = 19,
    ZK_KIND_TEMPLATE = 20,
    ZK_KIND_FRIEND_CLASS = 21,
    ZK_KIND_TYPENAME = 22,
    ZK_KIND_PARAMETER = 23,
    ZK_KIND_POSITION = 24,
    ZK_KIND_USING = 25,
    ZK_KIND_USING_NAMESPACE = 26,
    ZK_KIND_DECLARATOR = 27,
    ZK_KIND_NAMESPACE = 30,
    ZK_KIND_END_FUNCTION = 11,  // kind and type code of "zk_end"
};

// Template kinds (fourth byte of a kind-20 symbol).
enum { ZK_TEMPLATE_FUNCTION = 1, ZK_TEMPLATE_ALIAS = 2 };

// Special type symbols in a type-symbol field.
enum { ZK_TS_NULLPTR = -1, ZK_TS_BOOL = -3, ZK_TS_WCHAR = -4 };

// Symbol flags.
enum : uint32_t {
    ZK_SF_DEFINED = 0x1,
    ZK_SF_FUNCTION = 0x2,
    ZK_SF_STATIC = 0x4,
    ZK_SF_USED = 0x8,
    ZK_SF_NO_PROTOTYPE = 0x10,     // a C function declared with (): its parameters are not known
    ZK_SF_CONST_MEMBER = 0x20,     // also bit-field, and visible below the lookup floor
    ZK_SF_BITFIELD = 0x20,
    ZK_SF_BELOW_FLOOR = 0x20,
    ZK_SF_CAPTURED = 0x40,         // also variadic, "..." in type text
    ZK_SF_VARIADIC = 0x40,
    ZK_SF_VIRTUAL = 0x80,
    ZK_SF_REFERENCE = 0x100,
    ZK_SF_RVALUE_REFERENCE = 0x200,
    ZK_SF_PROTECTED = 0x400,       // a class member declared protected
    ZK_SF_EXTERN = 0x800,          // for a class member: mutable
    ZK_SF_MEMBER_POINTER = 0x1000,
    ZK_SF_ENUM_CLASS = 0x2000,     // on a function: pure virtual
    ZK_SF_PURE = 0x2000,
    ZK_SF_INLINE = 0x4000,
    ZK_SF_ASM = 0x8000,
    ZK_SF_STDCALL = 0x10000,
    ZK_SF_FASTCALL = 0x20000,
    ZK_SF_CONST = 0x40000,
    ZK_SF_VOLATILE = 0x80000,
    ZK_SF_DELETED = 0x100000,      // on a class type: final
    ZK_SF_FINAL = 0x100000,
    ZK_SF_SIGNED = 0x200000,       // on a class template: declared with class
    ZK_SF_TEMPLATE_CLASS = 0x200000,
    ZK_SF_HAS_BASES = 0x400000,
    ZK_SF_TEMPLATE_STRUCT = 0x800000,
    ZK_SF_PRIVATE = 0x800000,      // a data member or member function declared private
    ZK_SF_LONG = 0x1000000,        // on a class type: sealed
    ZK_SF_SEALED = 0x1000000,
    ZK_SF_TEMPORARY = 0x2000000,
    ZK_SF_EXPLICIT = 0x4000000,
    ZK_SF_HIDDEN_PARAM = 0x8000000,
    ZK_SF_VOLATILE_MEMBER = 0x20000000,
    ZK_SF_NORETURN = 0x40000000,
    ZK_SF_OVERRIDE = 0x80000000u,
    ZK_SF_FUNCTION_STATIC = ZK_SF_FUNCTION | ZK_SF_STATIC,
    ZK_SF_ACCESS = ZK_SF_PRIVATE | ZK_SF_PROTECTED,
};

// Forms of a name id.
enum {
    ZK_NAME_NONE = 0,
    ZK_NAME_LAYSEP = -1,
    ZK_NAME_CLASS_BASE = -3,
    ZK_NAME_DESTRUCTOR = -4,
    ZK_NAME_CONSTRUCTOR = -5,
    ZK_NAME_FRIEND = -6,
    ZK_NAME_NAMESPACE_MEMBER = -8,
    ZK_NAME_LAST_SPECIAL = -9,
    ZK_NAME_FIRST_ANONYMOUS = -10,
    ZK_NAME_INNER_BASE = 0x3FF00000,
    ZK_NAME_NOT_FOUND = 0x3FFFFFFE,
    ZK_NAME_NO_NAME = 0x3FFFFFFF,
    ZK_NAME_KEYWORD_BASE = 0x40000000,
    ZK_NAME_ASSEMBLER_BASE = 0x400003E8,
    ZK_QUALIFIED_MAX = 31,
    ZK_NESTING_OF_NAMESPACES = -2, // message 4182: a qualified name past ZK_QUALIFIED_MAX components
    ZK_NESTING_OF_STATEMENTS = -3, // message 4182: blocks or statement bodies nested past their bound
    ZK_SCOPE_MARKER = -1,          // name id of a scope marker
};

// Tagged variable ids in an address field.
enum : uint32_t {
    ZK_SLOT_PARAM = 0xE0000000u,
    ZK_SLOT_PARAM_END = 0xE7FFFFFFu,
    ZK_SLOT_LOCAL = 0xC0000000u,
    ZK_SLOT_LOCAL_END = 0xDFFFFFFFu,
    ZK_SLOT_MEMBER = 0x80000000u,
    ZK_SLOT_MEMBER_END = 0xBFFFFFFFu,
    ZK_ADDRESS_NONE = 0xFFFFFFFFu,
    ZK_DEFPOS_REFERENCE = 0x40000000u,  // ZK_compile_get_defpos: a reference offset
};

// Operator codes.
enum {
    ZK_OP_ADD = 0, ZK_OP_SUB, ZK_OP_MUL, ZK_OP_DIV, ZK_OP_MOD, ZK_OP_AND, ZK_OP_XOR, ZK_OP_OR,
    ZK_OP_SHL, ZK_OP_SHR, ZK_OP_LT, ZK_OP_GT, ZK_OP_LE, ZK_OP_GE, ZK_OP_EQ, ZK_OP_NE,
    ZK_OP_ASSIGN, ZK_OP_RETURN, ZK_OP_COLON, ZK_OP_MEMBER_PTR, ZK_OP_LAND, ZK_OP_LOR,
    ZK_OP_COUNT,
};

// Results of the expression levels.
enum { ZK_LEVEL_ERROR = 0, ZK_LEVEL_CONSTANT = 1, ZK_LEVEL_VALUE = 2, ZK_LEVEL_ADDRESS = 3 };

// Compile modes and end types.
enum {
    ZK_MODE_PLAIN = 0, ZK_MODE_QUIET = 1, ZK_MODE_SET = 2, ZK_MODE_SILENT = 3,
    ZK_MODE_RECODE = 4, ZK_MODE_FRONT_ONLY = 5,
};
enum {
    ZK_END_WRITE = 0, ZK_END_CLOSED = 1, ZK_END_KEEP = 2, ZK_END_CALLER = 3,
    ZK_END_WRITE_QUIET = 4, ZK_END_FREE = 5,
};
// Report modes.
enum { ZK_REPORT_ALL = 0, ZK_REPORT_COUNT = 1, ZK_REPORT_NONE = 2 };
// Entry kinds returned by ZK_compile_source are those of the image (zkimage.h).
// Flags of ZK_compile_begin.
enum { ZK_BEGIN_TEST = 1, ZK_BEGIN_LIBRARY = 2, ZK_BEGIN_MODULE = 4 };
// Code bases.
enum : int64_t {
    ZK_BASE_DEFAULT = -2,        // the caller's default
    ZK_BASE_STATE = -16,         // held: rests on the saved compiler state
    ZK_BASE_MODULE = -1,
};
// Flag word of ZK_cppCompile.
enum : uint32_t {
    ZK_CC_CPU_MASK = 0xFF,
    ZK_CC_TEST = 1u << 27,
    ZK_CC_MODULE = 1u << 28,
    ZK_CC_MODE2 = 1u << 29,
    ZK_CC_LOUD = 1u << 30,
    ZK_CC_LIBRARY = 1u << 31,
};

// Positions: file index in the low 12 bits, line above.
enum {
    ZK_POS_FILE_BITS = 12,
    ZK_POS_FILE_MASK = 0xFFF,
    ZK_MAX_FILES = 4096,         // files a compile may enter in its include-file list
};

// Store and table geometry.
enum {
    ZK_SYMBOL_HEAD = 48,
    ZK_SYMBOL_TRAILER = 8,
    ZK_SYMBOL_OVERHEAD = 56,
    ZK_SYMBOL_BACK_EXTRA = 52,   // back distance = child length + 52
    ZK_STORE_START = 56,         // offsets below are never symbols
    ZK_STORE_PER_TEXT = 2,       // symbol store room taken at once per byte of preprocessed text
    ZK_STORE_RESERVE_MAX = 0x10000000,
    ZK_MACRO_STORE_START = 56,
    ZK_NAME_HASH_BUCKETS = ZK_HASH_NAME_BUCKETS,
    ZK_SYMBOL_KEY_BUCKETS = ZK_HASH_KEY_BUCKETS,
    ZK_STACK_DEFAULT = 0x100000,
    ZK_ANON_START = -10,
    ZK_ERR_PATH_MAX = 259,
    ZK_MSG_AREA = 8192,          // one argument text area of the reporter
    ZK_ENTRY_NAME_LEN = 6,       // 'C', four digits, ':' before a message's text
    ZK_MSG_AREAS = 4,
    ZK_MSG_FORMAT_MAX = 4096,    // compile_message: at most 4,095 characters
    ZK_END_ROOM = 256,           // room made before the end function is written
    ZK_OWNER_LIST_STEP = 1024,
    ZK_TYPE_TEXT_SIZE = 1024,
    ZK_NOTE_INDENT_LEN = 9,
};
#define ZK_NOTE_INDENT "\n        "

// Message numbers the core reports itself.
enum {
    ZK_MSG_OPEN_NAMESPACE = 1076,
    ZK_MSG_BUILTIN_HEADER = 1104,
    ZK_MSG_OUT_OF_MEMORY = 1111,
    ZK_MSG_INTERNAL = 1112,
    ZK_MSG_TOO_MANY_FILES = 1014,
    ZK_MSG_OPERAND_SYNTAX = 2059,
    ZK_MSG_SYNTAX = 2143,
    ZK_MSG_ENTRY_AMBIGUOUS = 2276,
    ZK_MSG_STATIC_MEMBER_USE = 2597,
    ZK_MSG_DIRECTIVE_SYNTAX = 4067,
    ZK_MSG_NOTE_FIRST = 6000,
    ZK_NOTE_DECLARED = 6000,
    ZK_NOTE_FUNCTION = 6001,
    ZK_NOTE_MEMBER_FUNCTION = 6002,
    ZK_NOTE_CHAR_TEMPLATE = 6004,
    ZK_NOTE_FILE_LINE = 6005,
    ZK_NOTE_FILE_LINE_TEXT = 6006,
    ZK_NOTE_TOKEN_KIND = 6008,
    ZK_NOTE_MARK = 6010,
    ZK_MSG_MAX = 9999,
    ZK_SITE_CLASS_SCOPE = 333,   // internal number of 2597 in the class-scope lookup
    ZK_OOM_SYMBOL_STORE = 930,   // internal number of a full symbol store
    ZK_OOM_SYMBOL_GAP_FULL = 5601,  // a local class's records reach the end of the body's symbol gap
    ZK_OOM_MESSAGE_TEXT = 931,   // internal numbers of the core's other tables
    ZK_OOM_DEF_REFS = 932,
    ZK_OOM_END_FUNCTION = 933,
    ZK_NOT_BUILT = 0,            // internal error: "not built yet" entry points
};

// Records of other families, kept by pointer here.
struct LabelFixup;
struct InitRange;
struct DataFixup;

// A growable list of 32-bit entries.
// Releases a table and leaves it empty: a pointer, a {data, count, capacity}
// list or buffer, or a pointer with its count and capacity fields.
#define ZK_FREE(p) do { free(p); (p) = NULL; } while (0)
#define ZK_FREE_LIST(l) do { free((l).data); memset(&(l), 0, sizeof(l)); } while (0)
#define ZK_FREE_TABLE(p, count, capacity) do { ZK_FREE(p); (count) = 0; (capacity) = 0; } while (0)

struct ZkIntList {
    int32_t* data;
    int32_t count;
    int32_t capacity;
};
struct DeferredBodyRecord;

// One namespace of the tree kept beside the symbol store; the root lives in
// the context and has node id 0. Nodes live in their parent's child array,
// which grows by ZK_NAMESPACE_CHILD_STEP nodes.
struct NamespaceNode {
    int32_t name;                 // unqualified name id (0 for the root)
    NamespaceNode* children;
    int32_t child_count;
    int32_t namespace_symbol;     // the namespace's kind-30 symbol
    int32_t node_id;              // 1, 2, 3 ... in order of creation
    int32_t parent_id;            // node id of the enclosing namespace
};
#if defined(_WIN64)
static_assert(sizeof(NamespaceNode) == 32, "NamespaceNode size");
#else
static_assert(sizeof(NamespaceNode) == 24, "NamespaceNode size");
#endif
enum { ZK_NAMESPACE_CHILD_STEP = 16 };
// The node of an id in the array [first, end) and their subtrees, depth first; null when none.
NamespaceNode* name_tree_find(NamespaceNode* first, NamespaceNode* end, int node_id);

// Parameters of one compile.
struct CompileSettings {
    uint8_t preprocessing;        // messages are labelled "preErr"
    uint8_t builtin_header_flag;  // depth of the built-in header compile
    uint8_t compile_mode;
    uint8_t drop_ir;              // diagnostics-only depth
    uint8_t warning_level;
    uint8_t compress;
    uint8_t nv_flag;
    uint8_t line_flag;
    uint8_t test_flag;
    uint8_t nr_flag;
    uint8_t option_evaluation;
    uint8_t extern_flag;
    uint8_t message_in_progress;
    uint8_t bit_width;
    uint8_t compile_all;
    uint8_t library_compile;
    uint8_t cpp_strings;
    uint8_t check_flag;
    uint8_t warning_flag;
    uint8_t old_flag;
    int32_t caller_cpu;
    int32_t target_cpu;
    int32_t c_mode_depth;
};

// Target description from the bit width (all 0 for an unknown width).
struct TargetDescription {
    int32_t intptr_code;
    int32_t uintptr_code;
    int32_t wchar_code;
    int32_t wchar_size;
    int32_t long_size;
    int32_t pointer_size;
    int32_t address_word_size;
    int32_t ir_store_pointer;
    int32_t ir_push_pointer_result;
    int32_t ir_load_pointer;
    int32_t ir_return_pointer;
    int32_t ir_add_pointer;
    int32_t ir_mul_pointer;
    int32_t ir_div_pointer;
    int32_t ir_sub_pointer;
    int32_t ir_branch_eq_pointer;
    int32_t ir_branch_ne_pointer;
};
static_assert(sizeof(TargetDescription) == 17 * 4, "target description");

// Fixed names interned by compile source, in this order.
enum {
    ZK_FN_THIS, ZK_FN_MAIN, ZK_FN_WMAIN, ZK_FN_WINMAIN, ZK_FN_NPK, ZK_FN_BEG, ZK_FN_END,
    ZK_FN_NAR, ZK_FN_FINAL, ZK_FN_SEALED, ZK_FN_BEGIN, ZK_FN_END_WORD, ZK_FN_ALIGN, ZK_FN_DUP,
    ZK_FN_MALLOC, ZK_FN_FREE, ZK_FN_NAKED, ZK_FN_NORETURN, ZK_FN_CONST, ZK_FN_OPERATOR,
    ZK_FN_VOID, ZK_FN_CHAR, ZK_FN_SHORT, ZK_FN_INT, ZK_FN_LONG, ZK_FN_INT64, ZK_FN_DOUBLE,
    ZK_FN_FLOAT, ZK_FN_SIGNED, ZK_FN_VOLATILE, ZK_FN_UNSIGNED, ZK_FN_WCHAR_T, ZK_FN_BOOL,
    ZK_FN_DECLTYPE, ZK_FN_NULLPTR, ZK_FN_INITIALIZER_LIST,
    ZK_FIXED_NAME_COUNT,
    ZK_OPERATOR_NAME_COUNT = 49,  // indexed by operator-function code 1 to 48
    ZK_OPC_NEW = 1, ZK_OPC_DELETE = 2, ZK_OPC_NEW_ARRAY = 3, ZK_OPC_DELETE_ARRAY = 4,  // the allocation functions
    ZK_OPC_LOGICAL_AND = 29, ZK_OPC_LOGICAL_OR = 30, ZK_OPC_COMMA = 40,
    ZK_OPF_FORCE = 47,
};

// Forms of standard C and C++ that are no rows of the keyword table: their names, interned at
// compile begin (form_names), are compared by id where the forms may stand.
enum {
    ZK_FORM_GENERIC, ZK_FORM_ALIGNAS, ZK_FORM_ALIGNAS_CPP, ZK_FORM_THREAD_LOCAL, ZK_FORM_THREAD_LOCAL_CPP,
    ZK_FORM_NAME_COUNT,
};

// Definition-reference list entry head (the rest is written byte by byte).
enum { ZK_DEFREF_COPY_PAIR = 1 };
// A definition record of ZK_compile_get_defpos: {i32 value, i32 addend, u8 copy
// flag, i16 file, i32 line, then the symbol (i32) or the copied records}.
enum {
    ZK_DEFREF_ADDEND = 4,
    ZK_DEFREF_COPY_FLAG = 8,
    ZK_DEFREF_SYMBOL = 15,
    ZK_DEFREF_MIN_SIZE = 19,
};

// Preprocessor: the file-size path kept in the context.
enum { ZK_PP_KEPT_PATH = 260, ZK_PP_LINE_FILE = 261, ZK_PP_LINE_DIGITS = 32 };

// One compile's whole state; cleared by begin, emptied by end.
struct CompileContext {
    DeferredBodyRecord* deferred_bodies;
    int32_t deferred_body_count;
    NameHashTable* symbol_key_hash;
    NameHashTable* name_hash;
    char* symbol_store;
    char* macro_store;
    int32_t macro_store_used;
    int32_t macro_store_capacity;
    int32_t static_data_size;
    char* constant_area;
    int32_t constant_area_used;
    int32_t constant_area_capacity;
    void* string_records;
    int32_t string_record_count;
    int32_t string_record_capacity;
    char* string_pool;
    int32_t string_pool_used;
    int32_t string_pool_capacity;
    int32_t saved_data_length;
    int32_t* declared_functions;
    int32_t declared_function_count;
    int32_t listing_record_count;
    void* listing_records;
    const char* source_name;
    char* include_files;
    int32_t include_files_size;
    int32_t include_file_count;
    int32_t current_file;
    int32_t first_own_file;
    uint32_t error_count;
    int32_t current_line;
    int32_t warning_count;
    char* message_text;
    int32_t message_length;
    struct FunctionRecord* function_records;
    struct FrameObject* frame_objects;  // frame objects that must stay in memory
    int32_t frame_object_count;
    int32_t frame_object_capacity;
    int32_t function_record_count;
    int32_t function_record_capacity;
    int32_t anon_counter;
    void* break_lists;
    int32_t break_depth;
    int32_t break_capacity;
    void* continue_lists;
    int32_t continue_depth;
    int32_t continue_capacity;
    void* case_tables;
    int32_t case_depth;
    int32_t case_capacity;
    void* label_rows;
    int32_t label_count;
    int32_t label_capacity;
    void* goto_rows;
    int32_t goto_count;
    int32_t goto_capacity;
    int32_t report_mode;
    char* icon_names[3];
    int32_t scope_depth;
    int32_t symbol_store_length;
    int32_t symbol_store_capacity;
    int32_t pack_count;
    int32_t pack_capacity;
    int32_t* pack_stack;
    uint8_t* include_paths;
    ByteBuffer main_ir;
    void* static_dtors;
    int32_t static_dtor_count;
    ByteBuffer* current_ir;
    int32_t frame_size_counter;
    int32_t* true_list;
    int32_t true_count;
    int32_t* false_list;
    int32_t false_count;
    int64_t code_base;
    int64_t position_mark;
    CompileSettings settings;
    int32_t stack_size;
    int32_t pack_value;
    int32_t code_alignment;
    void* text_list;
    int32_t text_list_count;
    void* import_items;
    int32_t import_item_count;
    void* library_records;
    int32_t library_record_count;
    int32_t* function_needed;
    int32_t function_needed_count;
    int32_t* global_needed;
    int32_t global_needed_count;
    uint32_t message_symbol;      // enclosing function for note 6002; 0: the current one
    int32_t message_context;      // its position (file | line << 12); 0: no note
    char* body_texts;
    int32_t body_text_used;
    int32_t body_text_capacity;
    void* macro_undo_log;
    uint32_t current_namespace;
    NamespaceNode* namespace_root;
    void* namespace_path;
    int32_t* extern_markers;      // namespace of each open extern "C" { block
    int32_t extern_marker_capacity;
    int32_t namespace_counter;    // the last namespace node id given out
    int32_t using_list;           // newest using-directive symbol; linked through next
    int32_t body_store_limit;     // store length at the definition of the deferred body being compiled
    int32_t using_set;            // the using-declaration through which the callee being read was named
    int32_t using_set_name;       // or the plain name under which using-directives may bring in more of it
    int32_t symbol_gap_end;
    int32_t entry_function;
    int32_t option_lines_end;
    int32_t module_image;
    ByteBuffer token_stream;
    char* owned_source;           // a source text given to the compile: freed once preprocessed
    CompileContext* root;
    int32_t fixed_names[ZK_FIXED_NAME_COUNT];
    int32_t operator_names[ZK_OPERATOR_NAME_COUNT];
    int16_t position_mark_file;
    uint32_t position_mark_line;
    uint32_t position_mark_reported;  // file and line of the mark last reported inside a body, +1; 0 none
    char* packed_files;
    int32_t packed_files_length;
    TargetDescription target;

    // Lookup state kept by the statement and declaration code.
    int32_t current_function;
    int32_t member_scope;
    int32_t defining_class;
    int32_t lookup_depth;         // lookup floor
    int32_t in_parameter_list;
    int32_t function_type_hint;   // current declarator type, for type lookups
    uint32_t private_scope;
    int32_t private_scope_number;
    int32_t cpu_option_count;
    int32_t unevaluated_depth;
    uint8_t no_reference;
    uint8_t lambda_capture_mode;
    // Lambdas met: the closure class made for each text position (rows of the lambda compiler).
    void* lambda_table;
    int32_t lambda_count;
    int32_t lambda_capacity;
    // Definition references and the owner list of ZK_compile_get_defpos.
    ByteBuffer def_refs;
    int32_t* owner_list;
    int32_t owner_count;
    int32_t owner_capacity;
    // Expression compiler state: jump-list capacities, the four deferred
    // buffers (pre, post, hoisted conditional, hoisted comma), call count and
    // the flags and depths the levels raise and restore.
    int32_t true_capacity;
    int32_t false_capacity;
    ByteBuffer deferred[4];
    int32_t call_count;
    int32_t statement_expression;
    int32_t assignment_depth;
    int32_t address_of_depth;
    int32_t paren_depth;
    int32_t preprocessing_expression;
    int32_t dead_operand_depth;   // inside an operand that is never evaluated (0 && x, 1 ? y : x)
    int32_t operand_detail;       // detail number of the last operand check
    // The code generator's state (codegen/zkcodex86/zkcodegen.h), made on first use.
    struct CodegenState* codegen;

    // Code generator output and the link tables, which the link step turns
    // into the image's lists (records in zklink.h).
    ByteBuffer code;                  // machine code; the IR itself for the vm target
    struct CodeSummary* code_records;  // parallel to the function records; first field the code position
    int32_t code_record_count;
    int32_t code_record_capacity;
    ZkIntList fixup_list;             // code fields holding an inner-function id or an import reference
    ZkIntList reloc_list;             // entries of the image's relocation list
    ZkIntList data_ref_list;          // code fields holding data addresses counted from the end of the code
    ZkIntList code_ref_list;          // code fields holding code offsets
    struct LabelFixup* label_fixups;
    int32_t label_fixup_count;
    int32_t label_fixup_capacity;
    char* init_data;                  // bytes of the initialised ranges, back to back
    int32_t init_data_length;
    int32_t init_data_capacity;
    struct InitRange* init_ranges;
    int32_t init_range_count;
    int32_t init_range_capacity;
    struct DataFixup* data_fixups;
    int32_t data_fixup_count;
    int32_t data_fixup_capacity;
    char* import_blob;
    int32_t import_blob_length;
    int32_t import_blob_capacity;
    ByteBuffer startup_ir;            // library loads and imported-symbol fetches
    ByteBuffer static_init_ir;        // static-initialiser entries
    struct FunctionRecord* export_vars;  // exported variables of a library compile
    int32_t export_var_count;
    int32_t data_base;                // added to data payloads by the generator
    char* datafile_list;              // records of files read by brace initialisers
    int32_t datafile_list_length;
    char* embed_file_name;            // the file a <file> primary named, for the brace list that embeds it

    // Function bodies, deferred bodies and function records.
    NameHashTable* deferred_body_hash;
    int32_t deferred_body_capacity;
    int32_t saved_store_length;   // store length saved around a write into the symbol gap
    uint8_t saved_scope_depth;
    uint8_t in_function_body;
    uint8_t special_member_kind;  // 0 plain, 1 constructor, 2 destructor
    uint8_t deduce_return;
    uint8_t loop_body_depth;
    uint8_t trial_parse_depth;
    uint8_t expression_statement_flag;
    uint8_t noreturn_seen;
    uint8_t narrow_alloca;
    uint8_t template_body;
    int32_t function_scope_start;
    int32_t range_for_var;
    int32_t pending_alignment;
    int32_t local_overalignment;
    int32_t alloca_slot;
    int32_t largest_function_ir;
    // While the bodies compile, the function records are compact (function_records.cpp)
    // and their parameter kinds lie here, back to back.
    uint8_t function_records_compact;
    uint8_t* function_kinds;
    int32_t function_kinds_used;
    int32_t function_kinds_capacity;
    int32_t* position_records;
    int32_t position_record_count;
    uintptr_t preserved_register_mask;

    // Preprocessor state: the text buffer pool, comment and assembler state,
    // the expansion stack of the macros being expanded and the include nesting.
    ByteBuffer** pp_pool;
    int32_t pp_pool_used;
    int32_t pp_pool_slots;
    uint8_t pp_line_comment;
    uint8_t pp_block_comment;
    uint8_t pp_asm_depth;
    uint8_t pp_asm_pending;
    uint8_t pp_if_mode;
    uint8_t pp_raw_identifier;
    uint8_t pp_number_suppression;
    uint8_t pp_once_flag;
    int32_t pp_include_depth;
    int32_t* pp_include_counts;    // inclusions of each include-file index in this compile
    int32_t pp_include_count_capacity;
    uint8_t pp_include_depth_told;  // the include depth limit was reported in this compile
    int32_t pp_newlines_owed;
    int32_t* pp_expansion_stack;
    int32_t pp_expansion_top;
    int32_t pp_expansion_capacity;
    int32_t pp_macro_nesting;
    ByteBuffer* pp_filler_buffer;  // output whose last byte written is a filler
    int32_t pp_filler_length;
    int32_t builtin_header_files;
    int32_t* pp_push_stack;        // #pragma push_macro: {name id, record offset} pairs
    int32_t pp_push_count;         // pairs in use
    int32_t pp_push_capacity;      // in int32 elements
    // Static (1) or private (2) include region; macro_undo_log holds the
    // {name id, previous record} pairs of the names it changed.
    uint8_t pp_region_type;
    int32_t pp_region_log_start;
    int32_t pp_log_count;          // pairs in macro_undo_log
    int32_t pp_log_capacity;       // in int32 elements

    // Preprocessor: the path that include_file_size keeps for the primary-expression reader,
    // and the depth of file reads that keep the path list in force before them.
    char pp_kept_path[ZK_PP_KEPT_PATH];
    int32_t pp_paths_kept;
    // The last name written unexpanded inside its own expansion: it never expands again.
    ByteBuffer* pp_painted_out;
    int32_t pp_painted_at;
    int32_t pp_defined_id;         // name id of "defined", once met
    // Name ids of the forms read by name rather than from the keyword table (ZK_FORM_ rows).
    int32_t form_names[ZK_FORM_NAME_COUNT];
    // Declarations family: the declaration compiler's own tables
    // (compiler/declarations/zkdeclare.h), made on first use.
    struct DeclState* decl;
    // Expression compiler: a write that did not fit a scratch buffer, the
    // nesting of operands being compiled, and the needed virtual functions
    // that the end of the unit checks for bodies ({function symbol, file
    // index, line} triples; freed by that check).
    uint8_t scan_overflow;
    int32_t expression_depth;
    uint8_t expression_depth_told; // the limit was reported: the expression's later messages are counted only
    struct LocalNameIndex* local_index;  // local names of the symbol store (local_names.cpp), made on first use
    // The lookup of the name that begins an expression statement, kept for its first operand:
    // the text and position of the name token, its id, and the lookup's status and symbol.
    const char* head_lookup_text;
    int32_t head_lookup_pos;
    int32_t head_lookup_name;
    int32_t head_lookup_status;
    int32_t head_lookup_slot;
    ByteBuffer* spare_buffers;     // emptied code buffers kept with their room (spare_buffers.cpp)
    int32_t spare_buffer_count;
    int32_t block_depth;           // nested compile_block calls
    uint8_t block_depth_told;      // their limit was reported in this compile
    int32_t compound_literal_count;    // hidden variables of compound literals made
    int32_t builtin_counter;           // the next value of __COUNTER__
    int32_t* needed_virtuals;
    int32_t needed_virtual_count;
    int32_t needed_virtual_capacity;   // in int32 elements
    // Statement compiler: the current function's switch lists (zkstatements.h), made on first use.
    struct SwitchLists* switch_lists;
    // Linking: libraries named by sources, the root's export cache, extern records (zklink.h).
    struct LinkState* link;
    // Preprocessor: the name "#line n \"name\"" gave the file being read ("" none); __FILE__ gives it.
    char pp_line_file[ZK_PP_LINE_FILE];
    // Expression compiler: __uuidof's name of _GUID and its shared zero GUID.
    int32_t guid_name;                 // name id of _GUID, once __uuidof has met it
    int32_t null_guid_at;              // data position + 1 of the zero GUID of __uuidof(0), 0 before
    // Pages of the preprocessed text given back while the bodies compile (page_release.cpp).
    struct StreamRelease* stream_release;
    // Preprocessor: name ids of names met, by a hash of their spelling; made on first use.
    int32_t* pp_name_cache;
    // Preprocessor: the string pool's records by a hash of their text (zkpreprocess.h), made on first use.
    struct StringPoolIndex* string_pool_index;
    // Static data: the placed literals by a hash of their text (data_services.cpp), made on first use.
    struct StringRecordIndex* string_record_index;
};

// Settings stored as a shorthand.
#define ZK_CTX_MODE(ctx) ((ctx)->settings.compile_mode)

// A symbol's 48-byte head; its child block and 8-byte trailer follow.
struct SymbolRecord {
    uint8_t kind;
    uint8_t type_code;
    uint8_t marker;               // 1 on a class-base marker
    uint8_t template_kind;        // also a bit-field's width
    uint32_t flags;
    int32_t size;
    int32_t owner;
    int32_t type;                 // type symbol
    int32_t children_length;
    int32_t address;
    int32_t next;                 // next / index
    uint8_t pointer_level;
    uint8_t dimension_count;
    uint8_t qualifiers;           // qualifier positions
    uint8_t align_exponent;
    int32_t type_link;
    int32_t text_offset;          // text / node; the name id when file_line is -1
    uint32_t file_line;           // position
};
static_assert(sizeof(SymbolRecord) == ZK_SYMBOL_HEAD, "SymbolRecord head");

struct SymbolTrailer {
    int32_t back_distance;        // children length + 52
    int32_t name;
};
static_assert(sizeof(SymbolTrailer) == ZK_SYMBOL_TRAILER, "SymbolRecord trailer");

// Descriptor of a value or type passed between the expression levels.
// An array dimension at or below ZK_DIM_RUNTIME is run-time bound k =
// ZK_DIM_RUNTIME - d of the compile, whose code pushes its value as a
// pointer-sized integer: the load of the slot that a block declaration stored
// it in, or a parameter bound's own expression.
enum : int32_t { ZK_DIM_RUNTIME = -0x10000 };
static inline bool dim_is_runtime(int32_t d) { return d <= ZK_DIM_RUNTIME; }

struct AttrRecord {
    int32_t symbol;
    int32_t type_symbol;
    int32_t owner;
    int32_t owner2;
    uint8_t kind;
    uint8_t type_code;
    uint8_t pointer_level;
    uint8_t dimension_count;
    uint8_t qualifiers;
    uint8_t member_form;          // 1 '&', 2 '&Class::'
    uint8_t param_number;
    uint8_t address_loaded;
    uint32_t flags;
    uint8_t element_size;
    uint8_t value_class;
    uint8_t call_result;
    uint8_t no_fixup;
    int64_t constant;
    ByteBuffer* code;
    int32_t type_link;
    int32_t size;
    int32_t temp_slot;
    uint32_t flags2;
    uint64_t level_data;
};
static_assert(sizeof(AttrRecord) == 72, "AttrRecord size");
// Bits of AttrRecord.flags2: the object of an unnamed rvalue reference (a cast's, a call's result).
enum { ZK_ATTR2_XVALUE = 1 };
enum { ZK_VALUE_TO_LOAD = 3, ZK_MEMBER_FORM_REF = 1, ZK_MEMBER_FORM_CLASS = 2 };

// One function of a compile.
// A frame object that the code generator keeps in memory as a whole: an
// aggregate (whose members are reached at offsets inside it) or a volatile
// variable. ir_start is that of the function's record, -1 until its body ends.
struct FrameObject {
    int32_t ir_start;
    uint8_t slot_kind;          // 1 parameter slot, 2 local slot (the IR item)
    uint8_t spare[3];
    int32_t offset;
    int32_t size;
};
static_assert(sizeof(FrameObject) == 16, "FrameObject size");

struct FunctionRecord {
    int32_t ir_start;
    int32_t ir_length;
    int32_t frame_size;
    int32_t alloca_slot;
    int32_t param_area_size;
    int32_t function;
    int32_t table_word_count;
    int32_t line;
    int32_t position_record_count;
    int32_t* position_records;
    uintptr_t position_mark;
    int32_t position_mark_line;
    uint16_t position_mark_file;
    uint8_t asm_body;
    uint8_t no_register_variables;
    int32_t code_alignment;
    int32_t class_symbol;         // `class`
    int32_t file;
    int32_t* needed;
    int32_t needed_count;
    int32_t local_overalignment;
    uint8_t param_kinds[256];
    int32_t param_kind_count;
    uintptr_t preserved_register_mask;
    int32_t code_position;
};
#if defined(_WIN64)
static_assert(sizeof(FunctionRecord) == 376, "FunctionRecord size");
#else
static_assert(sizeof(FunctionRecord) == 344, "FunctionRecord size");
#endif

// What is read of a function's code record once its code is placed. The whole
// record is needed only while its function is generated: a table of whole
// records would be as large as the function records' (376 bytes a function).
struct CodeSummary {
    int32_t code_position;   // the code record's first field
    int32_t code_length;
    int32_t table_word_count;  // switch-table entries placed behind the code
    int32_t listing;         // index of the function's listing record, -1 none
};
static_assert(sizeof(CodeSummary) == 16, "CodeSummary size");

// Whether the 32-bit build passes a member function's this in ecx (thiscall).
int this_register_test(CompileContext* ctx, int function);

// A compile request of the compile-to-image driver.
struct CompileOptions {
    char* image;
    int32_t image_length;
    char* message_text;
    int32_t message_length;
    char* source_text;
    uint32_t source_length;
    const char* file_name;
    const char* listing_file_name;
    uint8_t module_image;
    uint8_t test_flag;
    uint8_t cpu_code;
    uint8_t reserved;
    uint8_t mode2_flag;
    uint8_t load_codegen;
    uint8_t mode1_flag;
    uint8_t library_flag;
    int32_t listing_mode;
    uint32_t success;
    int64_t code_base;
};
#if defined(_WIN64)
static_assert(sizeof(CompileOptions) == 88, "CompileOptions size");
#else
static_assert(sizeof(CompileOptions) == 56, "CompileOptions size");
#endif

// Symbol access by offset.
static inline SymbolRecord* zk_sym(CompileContext* ctx, int32_t s)
{
    return (SymbolRecord*)(ctx->symbol_store + s);
}
static inline SymbolTrailer* zk_sym_trailer(CompileContext* ctx, int32_t s)
{
    return (SymbolTrailer*)(ctx->symbol_store + s + ZK_SYMBOL_HEAD + zk_sym(ctx, s)->children_length);
}
static inline int32_t zk_sym_name(CompileContext* ctx, int32_t s)
{
    return zk_sym_trailer(ctx, s)->name;
}
// True when s is the offset of a record inside the store.
static inline bool zk_sym_valid(CompileContext* ctx, int32_t s)
{
    // The class whose member list is open may end the store with its head alone.
    return ctx->symbol_store && s >= ZK_STORE_START &&
           ((int64_t)s + ZK_SYMBOL_OVERHEAD <= ctx->symbol_store_length ||
            (s == ctx->defining_class && (int64_t)s + ZK_SYMBOL_HEAD <= ctx->symbol_store_length));
}

// Exported compiler services.
ZKAPI void ZK_STD ZK_compile_begin(CompileContext* ctx, CompileContext* parent, char* source, int length,
                                   ByteBuffer* ir, const char* file_name, int mode, int cpu_code, int flags,
                                   int64_t code_base);
ZKAPI int ZK_STD ZK_compile_source(CompileContext* ctx, char* source, int length, ByteBuffer* ir,
                                   int start_line, int* entry_returns_pointer, int* end_position);
ZKAPI void ZK_STD ZK_compile_end(CompileContext* ctx, int end_type);
ZKAPI void ZK_STD ZK_compile_close_err(CompileContext* ctx);
ZKAPI int ZK_cppCompile(char** out, const char* source, int length, uint32_t flags, const char* name,
                        int64_t code_base);

ZKAPI void ZK_STD ZK_compile_err(int n, CompileContext* ctx, int64_t a1, int64_t a2, int64_t a3, int64_t a4,
                                 int line);
ZKAPI int ZK_STD ZK_GetMsgLine(int n, char* buffer, int capacity);
ZKAPI int ZK_STD ZK_compile_set_string_position(CompileContext* ctx, const char* text, int n);

// False (message 1111) when a write of `need` bytes into the symbol gap would pass its end.
bool gap_write_room(CompileContext* ctx, int64_t need);
ZKAPI int ZK_STD ZK_compile_create_variable(CompileContext* ctx, int name, int line, int copy_from,
                                            int child_length);
ZKAPI void ZK_STD ZK_compile_set_funcpara(CompileContext* ctx, int* out, uint32_t flags, const char* name,
                                          int name_length, int type_code);
ZKAPI int ZK_STD ZK_compile_get_variablename(CompileContext* ctx, int* id, int mode);
ZKAPI int ZK_STD ZK_compile_get_defpos(CompileContext* ctx, int s);
ZKAPI int ZK_STD ZK_compile_get_temp_pos(CompileContext* ctx, int s);
ZKAPI void ZK_STD ZK_compile_parapos_to_pattr(CompileContext* ctx, int s, AttrRecord* a, int no_named_type);
ZKAPI int ZK_STD ZK_compile_get_name_parapos(CompileContext* ctx, int s, char* buffer, int capacity, int offset);
ZKAPI int ZK_STD ZK_compile_get_name_varpos(CompileContext* ctx, int id, char* buffer, int capacity, int offset);
ZKAPI int ZK_STD ZK_compile_get_classename_from_para(CompileContext* ctx, int s, char* buffer, int capacity,
                                                     int offset);
ZKAPI int ZK_STD ZK_cpp_keyword(const char* text, int length);
ZKAPI const char* ZK_STD ZK_get_name_byval(int row);

ZKAPI int ZK_STD ZK_compile_typeStr_from_pattr(CompileContext* ctx, AttrRecord* a, char* buffer, int capacity,
                                               int form);
ZKAPI int ZK_STD ZK_compile_typeStr_from_parapos(CompileContext* ctx, int s, char* buffer, int capacity,
                                                 int form);

ZKAPI int ZK_STD ZK_compile_get_nextchar(CompileContext* ctx, const char* text, int position, int end,
                                         char* ch);
// ZK_compile_get_nextchar for the compiler's own hot callers: a read that stands on a
// significant byte is answered without the call.
static inline int zk_nextchar(CompileContext* ctx, const char* text, int position, int end, char* ch)
{
    if (position < end && (unsigned char)text[position] >= ZK_TOK_FIRST_SIGNIFICANT) {
        *ch = text[position];
        return position;
    }
    return ZK_compile_get_nextchar(ctx, text, position, end, ch);
}
// The significant byte at or after p (0 at the end), its position in *at; the line counter is left
// as it was, for a look ahead that reads no further.
static inline int zk_peek_significant(CompileContext* ctx, const char* text, int32_t p, int32_t end, int32_t* at)
{
    int line = ctx->current_line;
    char c = 0;
    int32_t q = ZK_compile_get_nextchar(ctx, text, p, end, &c);
    ctx->current_line = line;
    *at = q;
    return q < end ? (unsigned char)c : 0;
}
ZKAPI int ZK_STD ZK_compile_skip_source_code(CompileContext* ctx, const char* text, int* position, int end,
                                             int mode, void* out);
ZKAPI int ZK_getbuf_filename(CompileContext* ctx, const char* text, int* position, int end, char* buffer,
                             int capacity, int* length);

// Data services: the constant evaluator (form 0 an assignment-level
// expression, 1 a unary expression, 2 a parenthesised expression) and the
// value of a parameter's default argument.
ZKAPI int ZK_STD ZK_compile_get_const_var(CompileContext* ctx, char* text, int32_t* pos, int32_t end,
                                        AttrRecord* a, int form);
ZKAPI int ZK_STD ZK_compile_get_default_value(CompileContext* ctx, int32_t parameter, AttrRecord* a);
// Keeps n bytes of token text among the stored texts: the offset of the copy (its length
// in the 4 bytes before it), or 0 after a message.
int32_t body_text_store(CompileContext* ctx, const char* text, int32_t n);
// A copy of the whole text store, read at the store's own offsets while the store may grow
// (NULL after message 1111); the caller frees it.
char* body_texts_copy(CompileContext* ctx);
// A copy of a parameter's stored default argument (free it), or NULL when it has none.
char* default_argument_text(CompileContext* ctx, int32_t parameter, int32_t* length);
enum { ZK_TC_NO_VALUE = 30 };

// Inner services of the compiler core.
int compile_message(CompileContext* ctx, const char* format, ...);
void compile_end_write_errors(char** text, int32_t* length, uint32_t errors, int end_type);
void log_append_line(const char* suffix, const char* path, const char* text, const char* prefix);
void operator_text(int code, char* buffer, int capacity);
int special_name_text(int id, char* buffer, int start, int end);
const char* message_arg_text(CompileContext* ctx, int64_t a, int64_t b, int64_t c, char* buffer, int capacity);
int token_text_at(CompileContext* ctx, const char* p, int available, char* buffer, int capacity);
int error_syntax_at_token(CompileContext* ctx, const char* text, int position, int end, int expected,
                          int directive);
// Message 2143 with the expected character before the next token, also when no token is left.
void error_syntax_expected(CompileContext* ctx, const char* text, int position, int end, int expected, int site);
void error_expr_syntax_at(CompileContext* ctx, const char* text, int position, int end, int character, int site);
void token_marker_process(CompileContext* ctx, const char* text, int* position, int length, int marker);
int type_code_to_text(CompileContext* ctx, int code, char* buffer, int capacity, int s, AttrRecord* a);
int array_dims_to_text(CompileContext* ctx, AttrRecord* a, char* buffer, int position, int capacity);
// The name id a class or enum type is shown by: a typedef names an unnamed one.
int type_display_name(CompileContext* ctx, int32_t t);
void set_code_base_option(CompileContext* ctx, int64_t code_base);
// Enters a file in the compile's include-file list; -1 (reported) when the
// list is full or memory runs out.
int compile_enter_file(CompileContext* ctx, const char* name);
// Text of keyword row; NULL outside the table.
const char* keyword_text(int row, int* length);
// Program-directory path of an auxiliary file, at most ZK_ERR_PATH_MAX characters.
bool program_dir_path(char* out, const char* name);
// Name hash helpers: an id of the context's hash, and a name's global symbol.
// The id test runs for nearly every name the compile meets: inline.
static inline bool name_hash_id(CompileContext* ctx, int id)
{
    NameHashTable* t = ctx->name_hash;
    if (!t || id <= 0)
        return false;
    int64_t first = ZK_HASH_HEADER_SIZE + 4 * (int64_t)t->buckets + 4;
    return id >= first && (int64_t)id <= (int64_t)t->used - 17;
}
static inline int32_t name_global_symbol(CompileContext* ctx, int id)
{
    if (!name_hash_id(ctx, id))
        return 0;
    int32_t s;
    memcpy(&s, (const char*)ctx->name_hash + id + ZK_HASH_ID_VALUE2, 4);
    return zk_sym_valid(ctx, s) ? s : 0;
}
// A definition reference whose function symbol is given later (defpos_settle).
int32_t defpos_pending(CompileContext* ctx);
void defpos_settle(CompileContext* ctx, int32_t position, int32_t s);
// The index of local names (local_names.cpp): kept by the store's writers.
enum { ZK_LOCAL_INDEX_NONE = -1 };  // no entry; also where a walk of a name's entries starts
struct LocalNameIndex;
void local_index_added(CompileContext* ctx, int32_t position, int32_t name);
void local_index_cut(CompileContext* ctx, int32_t length);
void local_index_drop(CompileContext* ctx);
void local_index_free(CompileContext* ctx);
// Appends to out (n used, room for max) each of more[0..m) that it does not
// hold yet; the new count. Sets of candidates gathered from several places.
static inline int zk_ids_merge(int32_t* out, int n, int max, const int32_t* more, int m)
{
    for (int j = 0; j < m && n < max; j++) {
        bool seen = false;
        for (int i = 0; i < n && !seen; i++)
            seen = out[i] == more[j];
        if (!seen)
            out[n++] = more[j];
    }
    return n;
}
// An empty buffer b (data NULL) takes a kept one's room when there is one;
// give hands b's room back (b is left empty); free releases all kept.
void zk_spare_buffer_take(CompileContext* ctx, ByteBuffer* b);
void zk_spare_buffer_give(CompileContext* ctx, ByteBuffer* b);
void zk_spare_buffers_free(CompileContext* ctx);
// Room for the preprocessed text of a source of `length` bytes in an empty buffer.
void zk_preprocessed_room(ByteBuffer* out, int length);
// The pages of the preprocessed text that no pending body reads are decommitted
// while the bodies compile: begin after the unit's own pass (records from
// first_record on are the unit's), done after the body of deferred record
// `record` was compiled from text, free before the text is freed. The pages
// of the main IR that no function still to be generated reads are
// decommitted too: ir_release_done after the code of function record f.
void stream_release_begin(CompileContext* ctx, int first_record);
void stream_release_done(CompileContext* ctx, const char* text, int record);
// A long body gives back its own pages as it goes: enter before the body of
// record `record` is compiled from text, behind at each statement of its
// outermost block (from `statement_start` on it is still read), leave after it.
void stream_release_enter(CompileContext* ctx, const char* text, int record);
void stream_release_behind(CompileContext* ctx, const char* text, int statement_start);
void stream_release_leave(CompileContext* ctx);
// The pages of the symbol store's room above its length go back to the system
// (read as zero where the store grows again): once the bodies are compiled,
// what their scopes held there is read no more.
void symbol_store_release_above(CompileContext* ctx);
void ir_release_done(CompileContext* ctx, const FunctionRecord* f);
void stream_release_free(CompileContext* ctx);
void string_record_index_free(CompileContext* ctx);

// FNV-1a hash of a text, for the indexes of equal texts.
static inline uint32_t zk_text_hash(const char* text, int length)
{
    uint32_t h = 2166136261u;
    for (int i = 0; i < length; i++)
        h = (h ^ (unsigned char)text[i]) * 16777619u;
    return h;
}
// The readers of the index that lookups use: local_names.h.
// Appends a finished text to the message text (and prints it, as compile_message).
void compile_message_text(CompileContext* ctx, const char* text, int n);
void compile_message_keep(CompileContext* ctx, const char* text, int n);
// Frees the code generator's tables at compile end.
void codegen_tables_free(CompileContext* ctx);
// Allocator of the reporter's work areas (tests stand a failing one in).
extern void* (*zk_message_alloc)(size_t);
// The message file cache (read on first use).
void message_file_reset(void);

// Declarations family: member lookup in classes, structures, unions and
// enumerations. Flags of class_member_lookup: only type names and templates
// count; also search the base classes; write the class that holds the member.
enum { ZK_LOOKUP_TYPES = 1, ZK_LOOKUP_BASES = 2, ZK_LOOKUP_WRITE_CLASS = 4 };
// The member named `name` of the class in *cls (an enumeration's enumerators
// for an enum type), searched from the last member to the first, through
// anonymous members; 0 when none. Member offsets are from the outermost class.
int class_member_lookup(CompileContext* ctx, int* cls, int name, int flags);
// The member record whose trailer ends at pos, in a member list whose first
// record starts at first: its start, with its name in *name; 0 when the
// trailer is damaged or points before first.
int32_t member_before(CompileContext* ctx, int32_t pos, int32_t first, int32_t* name);
// A member `name` found through the bases of cls that more than one base has
// (a different member, or one data member in two base subobjects): message
// 2385 at `line`, true.
enum { ZK_MSG_MEMBER_AMBIGUOUS = 2385 };
bool member_ambiguous(CompileContext* ctx, int32_t cls, int name, int32_t found, int line);
// The same for a name used without a class inside a member function of cls,
// when the lookup found it in the bases of cls.
bool member_use_ambiguous(CompileContext* ctx, int32_t cls, int name, int32_t found, int line);
// The enumerator `name` of the enumeration whose type record is e (E::name), or 0.
int32_t enumerator_find(CompileContext* ctx, int32_t e, int name);
// Offset of the base subobject `base` within `cls` (0 for the class itself).
int base_offset_find(CompileContext* ctx, int cls, int base);
// The depth at which other is a base of cls (1 a direct base), or 0.
int is_base_of(CompileContext* ctx, int32_t cls, int32_t other);
ZKAPI int ZK_STD ZK_get_struct_element(CompileContext* ctx, int* cls, int name, int structure, int* offset);
// Frees the declaration compiler's tables (compile end).
void decl_state_free(CompileContext* ctx);
// Appends the start-up function "zk_begin" to the unit's code when the
// library loads or static initialisers left start-up code; its IR position, or -1.
int startup_function_build(CompileContext* ctx);
// Appends to the start-up code the copy of one bound extern function's
// pointer from static offset `source` to static offset `target`.
void startup_entry_emit(CompileContext* ctx, int32_t source, int32_t target);

#endif
