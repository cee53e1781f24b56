// The token stream: marker bytes, their lengths, control-marker codes and
// the keyword ids that readers and writers of the stream share.
#ifndef ZK_CORE_ZKTOKEN_H
#define ZK_CORE_ZKTOKEN_H

#include <stdint.h>

// Bytes below ZK_TOKEN_TEXT are markers; payloads are little-endian, unaligned.
enum {
    ZK_TOK_NUL = 0,           // filler: a NUL byte of the source
    ZK_TOK_CRLF = 1,          // filler: second byte of CR LF
    ZK_TOK_NEWLINE = 2,       // ends one source line
    ZK_TOK_CONTINUATION = 3,  // filler: backslash-newline inside a directive
    ZK_TOK_TAB = 4,
    ZK_TOK_BLANK = 5,
    ZK_TOK_FILE_LINE = 6,     // i32 file index, i32 line
    ZK_TOK_CONTROL = 7,       // u8 code, i32 value
    ZK_TOK_LINE = 8,          // i32 line
    ZK_TOK_NAME = 9,          // i32 name id
    ZK_TOK_SYMBOL = 10,       // i32 symbol offset
    ZK_TOK_STRING = 11,       // i32 narrow string-pool offset
    ZK_TOK_WSTRING = 12,      // i32 wide string-pool offset
    ZK_TOK_CHAR = 13,         // u8
    ZK_TOK_WCHAR = 14,        // u16
    ZK_TOK_INT = 15,          // i32
    ZK_TOK_UINT = 16,         // u32
    ZK_TOK_FLOAT = 17,        // f32
    ZK_TOK_DOUBLE = 18,       // f64
    ZK_TOK_INT64 = 19,        // i64
    ZK_TOK_UINT64 = 20,       // u64
    ZK_TOK_BUILTIN = 21,      // u8 built-in name code
    ZK_TOK_MACRO_PARAM = 22,  // u8 parameter index (0x80: after '#')
    ZK_TOK_STRINGIZE = 23,    // '#', never leaves the preprocessor
    ZK_TOK_PASTE = 24,        // '##'
    ZK_TOKEN_TEXT = 25,       // first byte of source text
    ZK_TOK_FIRST_SIGNIFICANT = ZK_TOK_NAME,
};

enum {
    ZK_TOK_FILE_LINE_SIZE = 9,
    ZK_TOK_CONTROL_SIZE = 6,
    ZK_TOK_WORD_SIZE = 5,     // markers 8 to 12 and 15 to 17
    ZK_TOK_WIDE_SIZE = 9,     // markers 18 to 20
    ZK_MACRO_PARAM_STRINGIZED = 0x80,
    ZK_TOKEN_TAIL_ZEROS = 4,  // zero bytes written after a finished stream
};

// Bytes that a marker occupies, the marker byte included.
static inline int zk_marker_size(unsigned char b)
{
    static const unsigned char sizes[ZK_TOKEN_TEXT] = {
        1, 1, 1, 1, 1, 1, 9, 6, 5, 5, 5, 5, 5, 2, 3, 5, 5, 5, 9, 9, 9, 2, 2, 1, 1,
    };
    return b < ZK_TOKEN_TEXT ? sizes[b] : 1;
}

// Codes of control marker 7.
enum {
    ZK_CTL_POSITION_MARK = 0,
    ZK_CTL_PACK_PUSH = 1,
    ZK_CTL_PACK_POP = 2,
    ZK_CTL_PACK_SET = 3,
    ZK_CTL_PRIVATE_BEGIN = 4,
    ZK_CTL_PRIVATE_END = 5,
    ZK_CTL_C_BEGIN = 6,
    ZK_CTL_C_END = 7,
    ZK_CTL_LONG_CONSTANT = 9,  // after an int or unsigned constant written with l: its type is long
    ZK_CTL_UNITS32 = 10,       // after a wide string whose units are 32-bit (U"...")
    ZK_PACK_STACK_STEP = 8,
};

// Bytes of one unit of the string literal whose marker is at p: 1 narrow, 4 when a
// 32-bit-unit control follows a wide one, else the target's wchar_t size.
static inline int zk_string_unit(const char* text, int p, int end, int wchar_size)
{
    unsigned char b = (unsigned char)text[p];
    if (b != ZK_TOK_WSTRING)
        return 1;
    int q = p + ZK_TOK_WORD_SIZE;
    if (q + ZK_TOK_CONTROL_SIZE <= end && (unsigned char)text[q] == ZK_TOK_CONTROL && (unsigned char)text[q + 1] == ZK_CTL_UNITS32)
        return 4;
    return wchar_size > 0 ? wchar_size : 1;
}

// Keywords: id = ZK_KEYWORD_BASE + row of the sorted keyword table.
enum {
    ZK_KEYWORD_COUNT = 70,
    ZK_KEYWORD_ALIGNOF = 0x40000001,
    ZK_KEYWORD_ASM = 0x40000009,
    ZK_KEYWORD_BOOL = 0x4000000B,
    ZK_KEYWORD_FALSE = 0x4000001D,
    ZK_KEYWORD_INT = 0x40000023,
    ZK_KEYWORD_OPERATOR = 0x40000029,
    ZK_KEYWORD_SIZEOF = 0x40000032,
    ZK_KEYWORD_TRUE = 0x4000003A,
    ZK_KEYWORD_WHILE = 0x40000045,
    ZK_KEYWORD_LAST = 0x40000045,
    ZK_LIBRARY_IMPORT_TOKEN = 0x40000046,
    ZK_KEYWORD_SPECIFIER_BASE = 0x4000002A,  // message 2248's keyword + bits 16-19
};

// Modes of ZK_compile_skip_source_code.
enum {
    ZK_SKIP_TO_BRACE = 0,
    ZK_SKIP_TO_PAREN = 1,
    ZK_SKIP_TEMPLATE_ARGS = 2,
    ZK_SKIP_MATCHING_PAREN = 3,
    ZK_SKIP_MATCHING_BRACKET = 4,
    ZK_SKIP_TO_STATEMENT_END = 5,
    ZK_SKIP_TO_COLON = 6,
    ZK_SKIP_TO_INIT_SEPARATOR = 7,
    ZK_SKIP_TO_LINE_END = 8,
    ZK_SKIP_TO_LAST_NAME = 9,
    ZK_SKIP_FIND_NAME = 10,
    ZK_SKIP_TO_END = 11,
    ZK_SKIP_BLANK_LINES = 12,
    ZK_SKIP_MATCHING_BRACE = 13,
    ZK_SKIP_TO_ARGUMENT_END = 14,
    ZK_SKIP_TO_DESIGNATOR_END = 15,
    ZK_SKIP_EARLY_END = 255,     // written through out when mode 2 ends early
    ZK_SKIP_NAME_FOUND = -1,     // position written by mode 10 on a hit
};

#endif
