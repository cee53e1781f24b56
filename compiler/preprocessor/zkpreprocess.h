// Entry points of the preprocessor that the compiler core calls, and the
// include-file list that numbers the files of a compile.
#ifndef ZK_PREPROCESSOR_ZKPREPROCESS_H
#define ZK_PREPROCESSOR_ZKPREPROCESS_H

#include "zkcompile.h"

// Include-file list record head; the name and its NUL follow.
struct IncludeFileRecord {
    int16_t size;          // name length + 1; 0 ends the list
    uint16_t flags;
    int32_t hash;          // ZK_hash_valueCap of the name
    uint64_t reserved;     // for the image writer
    uint64_t time;         // modification time, 0 when unknown
};
static_assert(sizeof(IncludeFileRecord) == 24, "include-file record");
enum { ZK_INCLUDE_ONCE = 1, ZK_INCLUDE_AGAIN = 2, ZK_INCLUDE_LIBRARY = 4 };
// ZK_set_headfile: -1 memory ran out; ZK_HEADFILE_FULL the list holds
// ZK_MAX_FILES files already and the name is not among them.
enum { ZK_HEADFILE_NO_MEMORY = -1, ZK_HEADFILE_FULL = -2 };
#define ZK_SET_FILE "zk.set"

// Macro record head in the macro store; the body in token-stream form follows.
struct MacroRecordHead {
    int32_t body_length;      // complemented (negative) once removed by #undef
    uint32_t position;        // file | line << 12; line 0 for predefined macros
    int32_t name;
    uint8_t params;           // ZK_MACRO_OBJECT, else count | ZK_MACRO_VARIADIC
};
enum {
    ZK_MACRO_HEAD = 13,
    ZK_MACRO_OBJECT = 0xFF,
    ZK_MACRO_VARIADIC = 0x80,
    ZK_MACRO_STORE_STEP = 0x10000,
    ZK_MACRO_MAX_ARGS = 127,
    ZK_MACRO_CHAIN_MAX = 100,      // steps of an object-like chain followed before "("
    ZK_MACRO_STACK_MAX = 100,      // top index of the expansion stack
    ZK_MACRO_NESTING_MAX = 260,    // nested macro bodies
    ZK_MACRO_ERROR_MAX = 100,      // errors after which macros expand to nothing
    ZK_MACRO_ARGS_DEPTH_MAX = 120, // nested argument collections
    ZK_DEFINE_TEXT_MAX = 255,      // pp_define_number: definition text
};

// Arguments of one macro invocation.
struct MacroArgTable {
    char* text[ZK_MACRO_MAX_ARGS + 1];
    int32_t length[ZK_MACRO_MAX_ARGS + 1];
    uint8_t empty_va[ZK_MACRO_MAX_ARGS + 1];
    uint8_t blank_before[ZK_MACRO_MAX_ARGS + 1];  // white space stood before the argument
    int32_t params;           // named parameters: also the index of the first variadic argument
    int32_t count;
    int32_t outer_top;        // expansion stack top when the invocation was met
    bool variadic;
};

// Conditional stack: {depth, state[1..depth]}.
enum {
    ZK_COND_MAX = 255,
    ZK_COND_INACTIVE = 0,
    ZK_COND_ACTIVE = 1,
    ZK_COND_DONE = 2,          // a branch of this group was taken already
};
// Conditional codes of preprocess_block.
enum {
    ZK_PP_END = 0, ZK_PP_ELSE = 1, ZK_PP_ELIF = 2, ZK_PP_ENDIF = 3, ZK_PP_ELIF_TRUE = 0x10002,
    ZK_PP_VA_EMPTY = 1,        // in a body walk: an empty __VA_ARGS__ was met
};
// Rows of the directive table.
enum {
    ZK_DIR_DEFINE, ZK_DIR_ELIF, ZK_DIR_ELSE, ZK_DIR_ENDIF, ZK_DIR_ERROR, ZK_DIR_IF, ZK_DIR_IFDEF,
    ZK_DIR_IFNDEF, ZK_DIR_INCLUDE, ZK_DIR_LINE, ZK_DIR_ORG, ZK_DIR_PRAGMA, ZK_DIR_UNDEF, ZK_DIR_COUNT,
};
// Rows of the pragma table that do something here.
enum {
    ZK_PRAGMA_COUNT = 24, ZK_PRAGMA_COMPONENT = 2, ZK_PRAGMA_LIB = 9, ZK_PRAGMA_MESSAGE = 10, ZK_PRAGMA_ONCE = 11,
    ZK_PRAGMA_OPTION = 13, ZK_PRAGMA_ORG = 14, ZK_PRAGMA_PACK = 15, ZK_PRAGMA_POP_MACRO = 16,
    ZK_PRAGMA_PUSH_MACRO = 18, ZK_PRAGMA_MESSAGE_MAX = 519, ZK_PUSH_STACK_STEP = 32,
};
// Built-in names (codes of marker 21).
enum {
    ZK_BI_DATE = 0, ZK_BI_TIME = 1, ZK_BI_FILE = 2, ZK_BI_LINE = 3, ZK_BI_FUNCTION = 4, ZK_BI_FUNCSIG = 5,
    ZK_BI_COUNTER = 6, ZK_BI_VA_ARGS = 7, ZK_BI_COUNT = 16, ZK_BI_MIN_LENGTH = 8,
};
// String pool records: {i32 length, u8 head size, text, two zero bytes}.
enum { ZK_POOL_HEAD = 5, ZK_POOL_TERMINATOR = 2, ZK_POOL_RECORD_EXTRA = 7, ZK_POOL_STEP = 0x10000 };
// The pool's records by a hash of their text: an equal text is found without a walk
// of the pool. It covers the first `indexed` bytes of the pool at `pool`; a pool put in
// its place, or cut, is indexed again.
struct StringPoolIndex {
    const char* pool;
    int32_t indexed;
    int32_t count;     // records in the slots
    int32_t slots;     // a power of two
    int32_t* offset;   // record offset + 1; 0 an empty slot
    // The pool's last record when a join made it and it is not in the slots yet: only the literal
    // marker at that output's position holds it, so the next join there extends it in place.
    int32_t open;      // record offset + 1; 0 none
    const ByteBuffer* open_out;
    int32_t open_at;
};
enum { ZK_POOL_INDEX_MIN_SLOTS = 256 };
void string_pool_index_free(CompileContext* ctx);
enum {
    ZK_NO_LITERAL = 0x3FFFFFFF,  // last-literal position: none
    ZK_TEXTBUF_SIZE = 2048,
    ZK_NORMALISE_BYTES = 33,       // bytes up to ' ' that normalising may mark
    ZK_PP_NAME_CACHE_SIZE = 4096,  // slots of the name cache, a power of two
    ZK_TEXTBUF_POOL_STEP = 32,
    ZK_NUMBER_MAX = 1023,
    ZK_DATA_NAME_MAX = 1023,       // a data-file name in a string literal
    ZK_IF_PAREN_MAX = 128,         // parentheses nested in a condition
    ZK_INCLUDE_DEPTH_MAX = 256,
    ZK_INCLUDE_FILE_MAX = 1024,      // inclusions of one file in one compile
    ZK_INCLUDE_PATH_MAX = 260,
    ZK_INCLUDE_DIR_MAX = 517,
    ZK_PP_CPU_DEFAULT = 4,
};
static_assert(sizeof(MacroArgTable) <= ZK_TEXTBUF_SIZE, "an argument table fits a pool buffer");
// Preprocessor message numbers.
enum {
    ZK_MSG_REGION_OPEN = 1015, ZK_MSG_IFDEF_NAME = 1016, ZK_MSG_IF_EXPR = 1017, ZK_MSG_ELIF_ALONE = 1018,
    ZK_MSG_ELSE_ALONE = 1019, ZK_MSG_ENDIF_ALONE = 1020, ZK_MSG_UNKNOWN_DIRECTIVE = 1021,
    ZK_MSG_IF_OPEN = 1070, ZK_MSG_COMMENT_OPEN = 1071, ZK_MSG_INCLUDE_MISSING = 1083, ZK_MSG_ERROR_DIRECTIVE = 1189,
    ZK_MSG_NEWLINE_IN_LITERAL = 2001, ZK_MSG_LINE_NUMBER = 2005, ZK_MSG_NAME_EXPECTED = 2006,
    ZK_MSG_DEFINE_NAME = 2007, ZK_MSG_PARAM_TWICE = 2009, ZK_MSG_PARAM_CHAR = 2010, ZK_MSG_TEXT_AFTER_NAME = 2013,
    ZK_MSG_NOT_FIRST = 2014, ZK_MSG_CHAR_SIZE = 2015, ZK_MSG_EXPONENT = 2021, ZK_MSG_ESCAPE_SIZE = 2022,
    ZK_MSG_DIGIT = 2041, ZK_MSG_HEX_LETTER = 2059, ZK_MSG_EXPECTED = 2060, ZK_MSG_LINE_TEXT = 2130,
    ZK_MSG_HEX_EMPTY = 2153, ZK_MSG_PASTE_FIRST = 2160, ZK_MSG_PASTE_LAST = 2161, ZK_MSG_NUMBER_SIZE = 2177,
    ZK_MSG_PRAGMA = 2485, ZK_MSG_MACRO_ARGS_MANY = 4002, ZK_MSG_MACRO_ARGS_FEW = 4003,
    ZK_MSG_MACRO_AGAIN = 4005, ZK_MSG_UNDEF_NAME = 4006, ZK_MSG_MACRO_NO_PARAMS = 4068,
    ZK_MSG_PAREN_EXPECTED = 4081, ZK_MSG_NESTING = 4182, ZK_MSG_PACK_VALUE = 4086,
    ZK_MSG_PRAGMA_STRING = 2143, ZK_MSG_PRAGMA_MESSAGE = 3602, ZK_MSG_UNKNOWN_ESCAPE = 4129,
};
// Universal character names: digits of \u and \U, the first and last code points, the surrogate range.
enum {
    ZK_UCN_SHORT_DIGITS = 4, ZK_UCN_LONG_DIGITS = 8, ZK_UCN_FIRST = 0xA0, ZK_UCN_MAX = 0x10FFFF,
    ZK_UCN_SURROGATE_FIRST = 0xD800, ZK_UCN_SURROGATE_LAST = 0xDFFF,
};
// Bases named by message 2041.
enum { ZK_DIGIT_BINARY = 110, ZK_DIGIT_DECIMAL = 111, ZK_DIGIT_HEX_LETTER = 112, ZK_DIGIT_OCTAL = 113 };

ZKAPI int ZK_STD ZK_cppPreCompile(CompileContext* ctx, char* source, int length, char** out_data,
                                  int* out_length, int* out_capacity);
ZKAPI int ZK_STD ZK_set_headfile(const char* name, char** list, int* size, int* record_offset);
ZKAPI const char* ZK_STD ZK_get_headfile(const char* list, int file);
const char* current_file_name(CompileContext* ctx);
void pp_free_buffer_pool(CompileContext* ctx);
void pp_default_main(CompileContext* ctx);
// The tokens of a short source text of the compiler's own (no directives, no file), appended to out.
bool pp_text_tokens(CompileContext* ctx, const char* source, ByteBuffer* out);
ZKAPI int ZK_compile_get_env(CompileContext* ctx, char* text, int length);
ZKAPI int ZK_STD ZK_pre_keyword(const char* text, int length);

// Text buffer pool: records lent and returned in stack order.
ByteBuffer* textbuf_new(void);
int textbuf_pool_grow(CompileContext* ctx);
ByteBuffer* pp_borrow(CompileContext* ctx);
// Grows a preprocessor buffer for k more bytes; false (reported) when it cannot.
bool pp_reserve(CompileContext* ctx, ByteBuffer* b, int k);
bool pp_put(CompileContext* ctx, ByteBuffer* b, const void* p, int k);
bool pp_put_marker(CompileContext* ctx, ByteBuffer* b, int marker, const void* payload, int k);
void pp_normalise_text(char* text, int length);
// Ends a finished output with four zero bytes beyond its length.
void pp_finish_output(CompileContext* ctx, ByteBuffer* out);
// A blank before `next` when it and the last byte of the output are operator characters of
// two tokens (an expansion or a paste ends or begins there), so that they stay two tokens.
void pp_operator_gap(CompileContext* ctx, ByteBuffer* out, int next);

// The driver and the directives.
int preprocess_block(CompileContext* ctx, char* text, int* position, int end, ByteBuffer* out, int* last_literal,
                     MacroArgTable* args, uint8_t* cond, int arg_mode, int own_name);
int name_table_search(const char* text, int length, const char* const* table, int rows);
int pp_eval_condition(CompileContext* ctx, char* text, int length, MacroArgTable* args, int* out_int,
                      int64_t* out_i64);
int pp_defined(CompileContext* ctx, const char* text, int* position, int end);
// A failed evaluation: 3 a syntax error at the expression's first token (4067), else 1017 at the line.
void pp_condition_error(CompileContext* ctx, int result, int directive, int line, const char* text, int start,
                        int end);
// Finishes a paste: a joined name of a macro is expanded, any other text preprocessed.
int pp_expand_text_name(CompileContext* ctx, char* text, int position, int end, char* joined, int length,
                        ByteBuffer* out, int* last_literal, MacroArgTable* args, uint8_t* cond, int arg_mode);
int skip_comment(CompileContext* ctx, const char* text, int* position, int end, int second, int quiet);
bool pp_ident_start(const char* text, int pos, int end);
int pp_ident_length(const char* text, int pos, int end);
// Length of the number at the position as C's preprocessor sees it (digits,
// letters, dots, and signs after e, E, p or P); 0 when none starts there.
int pp_number_length(const char* text, int pos, int end);

// Macros.
void pp_define(CompileContext* ctx, char* text, int length, int line);
void pp_undef(CompileContext* ctx, char* text, int length, int line);
void pp_define_number(CompileContext* ctx, const char* name, const char* text, int number);
void pp_remove_macro(CompileContext* ctx, const char* name);
int32_t pp_macro_of(CompileContext* ctx, int name_id);
MacroRecordHead pp_macro_head(CompileContext* ctx, int32_t record);
// The name of a row of the directive table, without its '#'.
const char* pp_directive_name(int row);
int pp_expand_macro(CompileContext* ctx, char* text, int position, int end, ByteBuffer* out, int32_t record,
                    int name_id, int* last_literal, MacroArgTable* args, uint8_t* cond, int arg_mode);
int pp_substitute_param(CompileContext* ctx, char* text, int position, int end, ByteBuffer* out,
                        int* last_literal, MacroArgTable* args, uint8_t* cond, int arg_mode);
void pp_copy_macro_arg(CompileContext* ctx, ByteBuffer* out, const char* text, int length);
// The expansion stack: a name on it (and not hidden) is written unexpanded.
bool pp_on_expansion_stack(CompileContext* ctx, int id);
void pp_hide_expansions(CompileContext* ctx, int from, int delta);
void pp_expand_argument(CompileContext* ctx, const char* text, int length, ByteBuffer* out, int* last_literal,
                        MacroArgTable* args, uint8_t* cond, int arg_mode);
const char* token_range_trim(CompileContext* ctx, const char* text, int length, int* out_length);
// End of the last significant item of a marker text from a start offset.
int pp_significant_end(const char* text, int from, int length);
// A directive's operands preprocessed on their own, into a borrowed buffer (the caller gives the
// pool back); their significant tokens lie at [*from, *to). NULL when no buffer can be borrowed.
ByteBuffer* pp_expand_operands(CompileContext* ctx, char* text, int length, int* from, int* to);

// Include files and pragmas.
void pp_include(CompileContext* ctx, char* text, int length, ByteBuffer* out, int* last_literal,
                MacroArgTable* args, uint8_t* cond);
int pp_find_include(CompileContext* ctx, char* out_path, const char* name, int length, int closing);
int pp_include_in_path(CompileContext* ctx, char* out_path, int out_size, const char* name, int length);
int path_join_tidy(const char* name, int length, char* out, int out_size, const char* directory);
// The size of the file named in angle brackets at the position (at "<"); the
// position moves past ">". Negative when the file cannot be read.
enum { ZK_FILE_SIZE_MISSING = -1 };
int include_file_size(CompileContext* ctx, char* text, int* position, int end, int keyword);
bool asm_body_follows(CompileContext* ctx, const char* text, int position, int end);
void pp_pragma(CompileContext* ctx, char* text, int length, ByteBuffer* out, int* last_literal);
// Static and private include regions: macros defined or removed inside one
// are undone at its end.
enum { ZK_REGION_NONE = 0, ZK_REGION_STATIC = 1, ZK_REGION_PRIVATE = 2, ZK_LOG_STEP = 1024 };
void pp_private_include_begin(CompileContext* ctx, ByteBuffer* out, int type);
// Ends the open region; with undo its macro changes are taken back.
void pp_private_include_end(CompileContext* ctx, ByteBuffer* out, bool undo);
// Logs a name's previous record while a region is open; false (reported) when the log cannot grow.
bool pp_region_log(CompileContext* ctx, int id, int32_t previous);
// #org (expression) and #pragma org(expression): the origin marker.
void pp_org(CompileContext* ctx, char* text, int length, ByteBuffer* out, int line);

// Literals, numbers, the string pool and built-in names.
int pp_read_number(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* out,
                   int64_t* out_value);
// The width out is 8 to 64 for i8 to i64 and ll, ZK_LITERAL_WIDTH_LONG for a single l, else 0.
int parse_int_suffix(CompileContext* ctx, const char* text, int* position, int end, int* out_unsigned,
                     int* out_width);
enum { ZK_LITERAL_WIDTH_LONG = 1 };
// Converts the literal at the position (after an optional "L"); the position
// moves past it. A character value goes to out_char when given.
int pp_scan_literal(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* out, int wide,
                    int* last_literal, int64_t* out_char, int active);
int32_t string_pool_add(CompileContext* ctx, const char* text, int length, int32_t earlier);
// A marker holding the record was copied: it is no longer extended in place.
void string_pool_shared(CompileContext* ctx, int32_t record);
int pp_concat_literal(CompileContext* ctx, int kind, ByteBuffer* out, const char* text, int length,
                      int* last_literal);
int pp_builtin_name(const char* text, int length, int* out_length);
int pp_builtin_text(CompileContext* ctx, int code, char* buffer, int size);
// The name of built-in name code; NULL outside the table.
const char* pp_builtin_text_name(int code);
// The literal prefixes: u8"" (narrow), u"" and u'' (16-bit units, as L), U"" and U'' (32-bit units),
// and the raw R"", LR"", u8R"", uR"", UR"".
enum { ZK_PREFIX_NARROW = 1, ZK_PREFIX_WIDE = 2, ZK_PREFIX_RAW = 4, ZK_PREFIX_UNITS32 = 8 };
// The unit of a literal being read: the `wide` argument of the literal readers.
enum { ZK_LITERAL_NARROW = 0, ZK_LITERAL_WIDE = 1, ZK_LITERAL_UNITS32 = 2 };
// The form of the literal whose prefix is the name w of n bytes, the quote following; 0 when it is none.
int pp_literal_prefix(CompileContext* ctx, const char* w, int n, int quote);
// The end of the raw literal whose '"' is at p (the end of the line when it is not closed there).
int pp_raw_literal_end(const char* text, int p, int end);
// A raw string literal at the '"' after its R (wide: LR): its delimiter, the text up to ")delimiter\""
// as written, lines included; 0 after a message when it is not closed.
int pp_scan_raw_literal(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* out, int wide,
                        int* last_literal, int active);
int pp_emit_builtin(CompileContext* ctx, const char* text, int length, ByteBuffer* out, int* last_literal);
// Writes a narrow string literal: joined to the last literal or a new marker 11.
void pp_emit_string(CompileContext* ctx, ByteBuffer* out, const char* text, int length, int wide,
                    int* last_literal);
// Converts the GBK bytes of the output from start to its end to UTF-16 in place.
bool pp_widen_text(CompileContext* ctx, ByteBuffer* out, int start);
// Writes narrow (GBK) text as a wide string literal.
void pp_emit_wide_text(CompileContext* ctx, ByteBuffer* out, const char* text, int length, int* last_literal);

// Rendering the token stream as text.
enum {
    ZK_RENDER_ITEM_MAX = 1100,      // one rendered item
    ZK_RENDER_KEYWORD_RANGE = 1000, // keyword ids rendered from the keyword table
    ZK_RENDER_CHAR_ROOM = 5,
    ZK_RENDER_NUMBER_ROOM = 17,
    ZK_RENDER_WIDE_ROOM = 33,
    ZK_RENDER_FLOAT_ROOM = 64,
    ZK_STRING_RENDER_MIN = 4096,
};
ZKAPI int ZK_STD ZK_compile_pre_get_item(CompileContext* ctx, char* out, int size, const char* text, int* position,
                                         int* word_before, int newline);
ZKAPI int ZK_STD ZK_compile_pre_code(CompileContext* ctx, char* out, int size, const char* text, int length,
                                     int newline);
ZKAPI int ZK_STD ZK_Precompile_get_str_from_buffer(CompileContext* ctx, const char* bytes, int length, char** out);

#endif
