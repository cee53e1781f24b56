// The sorted keyword table and the keyword services.
#include <string.h>

#include "zkcompile.h"

// Maps C++ keywords to name ids and back through one sorted table. ZK_cpp_keyword binary-searches
// the rows with keyword_compare and returns ZK_NAME_KEYWORD_BASE plus the row, while keyword_text
// and ZK_get_name_byval take the bare row, so the base must be subtracted from an id first.
struct KeywordRow {
    const char* text;
    int length;
};

// The size of a literal includes its terminator, hence the - 1: "asm" gets length 3.
#define KW(s) { s, (int)sizeof(s) - 1 }
// Rows must stay in the byte order keyword_compare uses, with '_' before the lowercase letters, or
// the search misses entries. Inserting a row shifts the ids of those after it.
static const KeywordRow keyword_table[ZK_KEYWORD_COUNT] = {
    KW("__attribute__"), KW("_alignof"), KW("_assume"), KW("_cdecl"), KW("_declspec"),
    KW("_fastcall"), KW("_inline"), KW("_int64"), KW("_stdcall"), KW("asm"),
    KW("auto"), KW("bool"), KW("break"), KW("case"), KW("char"),
    KW("class"), KW("const"), KW("const_cast"), KW("continue"), KW("decltype"),
    KW("default"), KW("delete"), KW("do"), KW("double"), KW("dynamic_cast"),
    KW("else"), KW("enum"), KW("explicit"), KW("extern"), KW("false"),
    KW("float"), KW("for"), KW("friend"), KW("goto"), KW("if"),
    KW("int"), KW("long"), KW("mutable"), KW("namespace"), KW("new"),
    KW("nullptr"), KW("operator"), KW("private"), KW("protected"), KW("public"),
    KW("register"), KW("reinterpret_cast"), KW("return"), KW("short"), KW("signed"),
    KW("sizeof"), KW("static"), KW("static_assert"), KW("static_cast"), KW("struct"),
    KW("switch"), KW("template"), KW("throw"), KW("true"), KW("typedef"),
    KW("typeid"), KW("typename"), KW("union"), KW("unsigned"), KW("using"),
    KW("virtual"), KW("void"), KW("volatile"), KW("wchar_t"), KW("while"),
};
#undef KW

const char* keyword_text(int row, int* length)
{
    if (row < 0 || row >= ZK_KEYWORD_COUNT)
        return NULL;
    if (length)
        *length = keyword_table[row].length;
    return keyword_table[row].text;
}

// Byte order of a text against a row: first bytes as signed, then the common
// prefix, then the shorter sorts first.
static int keyword_compare(const char* text, int length, const KeywordRow* row)
{
    // Read as signed, a first byte of 0x80 or above is negative and sorts before every row.
    signed char a = length > 0 ? (signed char)text[0] : 0;
    signed char b = (signed char)row->text[0];
    if (a != b)
        return a < b ? -1 : 1;
    int common = length < row->length ? length : row->length;
    int c = memcmp(text, row->text, (size_t)common);
    if (c)
        return c;
    // With an equal prefix, length decides, so "do" sorts before "double".
    return length == row->length ? 0 : (length < row->length ? -1 : 1);
}

ZKAPI int ZK_STD ZK_cpp_keyword(const char* text, int length)
{
    if (!text || length <= 0)
        return 0;
    // With 70 rows, "int" is compared with rows 34 ("if"), 52, 43, 38, 36 and finally 35, where it
    // matches. A text that is no keyword returns 0.
    int lo = 0, hi = ZK_KEYWORD_COUNT - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = keyword_compare(text, length, &keyword_table[mid]);
        if (c == 0)
            return ZK_NAME_KEYWORD_BASE + mid;
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return 0;
}

ZKAPI const char* ZK_STD ZK_get_name_byval(int row)
{
    return keyword_text(row, NULL);
}
