// Renders stretches of a token stream back into C text: one item at a time,
// a whole range, and a byte string as a quoted C string literal.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zkpreprocess.h"
#include "innerfunc.h"

// Turns tokens of the marked stream back into C text. Each step reads a marker byte, moves the
// position on by that marker's size and formats the payload, looking names up by id and string
// text by pool offset. ZK_compile_pre_code repeats ZK_compile_pre_get_item over a range and
// carries one flag between the calls: whether the last item was a word, so that the next one needs
// a blank. put_item writes its text whole or not at all. String text is quoted by
// ZK_Precompile_get_str_from_buffer, which allocates the literal that the item code then copies
// and frees.
static int32_t rd32(const char* p) { int32_t v; memcpy(&v, p, 4); return v; }

// Bytes from 0x80 up count as word bytes, so a multi-byte character after a name is kept apart
// from it just as a letter is.
static bool word_byte(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c >= 0x80;
}

// Writes the text when it fits (with a blank before it when asked); the bytes written.
static int put_item(char* out, int size, const char* text, int n, bool blank)
{
    // The blank is part of the item: "int" after a word needs 4 bytes, and with 3 left neither the
    // blank nor the word is written.
    int need = n + (blank ? 1 : 0);
    if (need > size || n < 0)
        return 0;
    int k = 0;
    if (blank)
        out[k++] = ' ';
    memcpy(out + k, text, (size_t)n);
    k += n;
    // Text that fills the space exactly gets no zero after it, so a caller has to go by the
    // returned count.
    if (k < size)
        out[k] = 0;
    return k;
}

// The text of a name id: a keyword row, an inner function, or a name of the hash.
static int name_text(CompileContext* ctx, int id, char* buffer, int capacity)
{
    // A hashed name may carry a keyword id as its second value; it is then rendered from the
    // keyword table like a direct keyword id.
    if (ctx && id > 0 && name_hash_id(ctx, id)) {
        int32_t kw;
        memcpy(&kw, (char*)ctx->name_hash + id + ZK_HASH_ID_VALUE2, 4);
        if (kw >= ZK_NAME_KEYWORD_BASE && kw < ZK_NAME_KEYWORD_BASE + ZK_KEYWORD_COUNT)
            id = kw;
    }
    if (id >= ZK_NAME_KEYWORD_BASE && id < ZK_NAME_KEYWORD_BASE + ZK_RENDER_KEYWORD_RANGE) {
        int len = 0;
        const char* k = keyword_text(id - ZK_NAME_KEYWORD_BASE, &len);
        if (!k)
            return 0;  // the library-import token has no text
        // A text as long as the buffer or longer is cut to leave one byte for the zero.
        len = len < capacity ? len : capacity - 1;
        memcpy(buffer, k, (size_t)len);
        buffer[len] = 0;
        return len;
    }
    if (id >= ZK_NAME_INNER_BASE && id < ZK_NAME_KEYWORD_BASE) {
        const char* n = ZK_name_of_innerfunc(id);
        return n ? snprintf(buffer, (size_t)capacity, "%s", n) : 0;
    }
    return ZK_compile_get_name_varpos(ctx, id, buffer, capacity, 0);
}

// Trailing zeros of a fraction go, but one digit stays after the point.
static int trim_zeros(char* s, int from, int to)
{
    int e = to;
    while (e > from && s[e - 1] == '0')
        e--;
    // "1.500" stops at the 5 and gives "1.5". "2.000" is stripped back to the point, and the step
    // forward keeps one zero: "2.0".
    if (e > 0 && s[e - 1] == '.')
        e++;
    return e;
}

// Zero and magnitudes from 1e-8 to 1e8 are written in plain form, the rest with an exponent.
// Returns the length of the text, or 0 when there is nothing usable to show.
static int float_text(double v, char* buffer, int capacity)
{
    double m = v < 0 ? -v : v;
    if (m != 0 && (m > 1e8 || m < 1e-8)) {
        // The C run-time's own exponent form.
        int n = _snprintf(buffer, (size_t)capacity - 1, "%.32e", v);
        // _snprintf leaves out the zero when the text fills the count it was given, so one is
        // always put in the last byte.
        buffer[capacity - 1] = 0;
        char* e = strchr(buffer, 'e');
        if (n <= 0 || !e)
            return 0;
        int at = (int)(e - buffer);
        // Only the digits before the 'e' are trimmed. The exponent then slides down behind them,
        // and since source and target can overlap this takes memmove.
        int keep = trim_zeros(buffer, 0, at);
        memmove(buffer + keep, e, strlen(e) + 1);
        return (int)strlen(buffer);
    }
    int n = _snprintf(buffer, (size_t)capacity - 1, "%.32f", v);
    buffer[capacity - 1] = 0;
    if (n <= 0 || n >= capacity)
        return 0;
    n = trim_zeros(buffer, 0, n);
    buffer[n] = 0;
    return n;
}

// Writes L'A' for 65, L'\xa' for 10 and L'\x4e2d' for 0x4e2d; a quote or a backslash gets a
// backslash before it. Values 32 to 255 go out as one byte.
static int wide_char_text(unsigned v, char* buffer)
{
    int k = 0;
    buffer[k++] = 'L';
    buffer[k++] = '\'';
    if (v == '\\' || v == '\'') {
        buffer[k++] = '\\';
        buffer[k++] = (char)v;
    } else if (v < 32 || v > 255) {
        k += sprintf(buffer + k, "\\x%x", v);
    } else {
        buffer[k++] = (char)v;
    }
    buffer[k++] = '\'';
    buffer[k] = 0;
    return k;
}

// Renders the item at *position and returns the bytes written. The position moves on even when
// nothing is written, so a loop over the stream advances whatever the item is. word_before may be
// null; the item is then treated as following no word.
ZKAPI int ZK_STD ZK_compile_pre_get_item(CompileContext* ctx, char* out, int size, const char* text, int* position,
                                         int* word_before, int newline)
{
    int p = *position, wb = word_before ? *word_before : 0;
    unsigned char b = (unsigned char)text[p];
    int step = zk_marker_size(b), written = 0;
    char buf[ZK_RENDER_ITEM_MAX];
    *position = p + step;
    if (!out || size <= 0)
        return 0;
    bool blank = wb != 0;
    int n = 0;
    switch (b) {
    case ZK_TOK_NEWLINE:
        out[0] = newline ? '\n' : ' ';
        if (size > 1)
            out[1] = 0;
        if (word_before)
            *word_before = 0;
        return 1;
    // These leave the word flag as it was: in "int", blank marker, "x" the marker writes nothing,
    // and the blank comes from the flag when x is rendered.
    case ZK_TOK_NUL: case ZK_TOK_CRLF: case ZK_TOK_CONTINUATION: case ZK_TOK_TAB: case ZK_TOK_BLANK:
    case ZK_TOK_FILE_LINE: case ZK_TOK_CONTROL: case ZK_TOK_LINE:
        return 0;
    case ZK_TOK_NAME:
        n = name_text(ctx, rd32(text + p + 1), buf, sizeof buf);
        written = n > 0 ? put_item(out, size, buf, n, blank) : 0;
        wb = 1;
        break;
    case ZK_TOK_SYMBOL:
        n = ZK_compile_get_name_parapos(ctx, rd32(text + p + 1), buf, sizeof buf, 0);
        written = n > 0 ? put_item(out, size, buf, n, blank) : 0;
        wb = 1;
        break;
    case ZK_TOK_STRING: case ZK_TOK_WSTRING: {
        int32_t off = rd32(text + p + 1), len = 0;
        // An offset whose record head would not lie inside the used part of the pool writes
        // nothing and keeps the word flag.
        if (!ctx || !ctx->string_pool || off < 0 || off + ZK_POOL_HEAD > ctx->string_pool_used)
            break;
        memcpy(&len, ctx->string_pool + off, 4);
        const char* s = ctx->string_pool + off + ZK_POOL_HEAD;
        char* narrow = NULL;
        // U"...": its 32-bit units are shown through their UTF-16 form.
        bool units32 = zk_string_unit(text, p, p + ZK_TOK_WORD_SIZE + ZK_TOK_CONTROL_SIZE, 2) == 4;
        uint16_t* halves = NULL;
        if (units32) {
            int k = 0;
            // A 32-bit unit becomes at most two 16-bit halves, so 4 bytes for each are enough; the
            // extra 2 keep the size above zero for an empty string.
            halves = (uint16_t*)malloc((size_t)(len / 4) * 4 + 2);
            if (!halves)
                break;
            for (int i = 0; i + 4 <= len; i += 4) {
                uint32_t v;
                memcpy(&v, s + i, 4);
                // 0x1F600 less 0x10000 is 0xF600: its upper bits give 0xD83D and its low ten bits
                // 0xDE00.
                if (v > 0xFFFFu && v <= ZK_UCN_MAX)
                    halves[k++] = (uint16_t)(0xD800u | ((v - 0x10000u) >> 10)),
                    halves[k++] = (uint16_t)(0xDC00u | ((v - 0x10000u) & 0x3FFu));
                else
                    halves[k++] = (uint16_t)v;
            }
            s = (const char*)halves, len = k * 2;
        }
        if (b == ZK_TOK_WSTRING) {
            // Room for four narrow bytes for each 16-bit unit, and a zero.
            narrow = (char*)malloc((size_t)len * 2 + 1);
            if (!narrow) {
                free(halves);
                break;
            }
            len = len / 2 ? ZK_strcpymw(narrow, len * 2 + 1, (const uint16_t*)s, len / 2) : 0;
            s = narrow;
        }
        free(halves);
        char* quoted = NULL;
        int q = ZK_Precompile_get_str_from_buffer(ctx, s, len, &quoted);
        free(narrow);
        int k = 0;
        // The prefix needs room for itself and at least two quotes. It takes the blank, which is
        // then cleared so that the quote follows the prefix directly.
        if (b == ZK_TOK_WSTRING && size - (blank ? 1 : 0) >= 3) {
            k = put_item(out, size, units32 ? "U" : "L", 1, blank);
            blank = false;
        }
        if (quoted)
            k += put_item(out + k, size - k, quoted, q, blank && !k);
        free(quoted);
        written = k;
        wb = 0;
        break;
    }
    case ZK_TOK_CHAR:
        n = snprintf(buf, sizeof buf, "%d", (signed char)text[p + 1]);
        // The room asked for is the longest case, a blank and "-128". The byte is taken as signed,
        // so 0xFF shows as -1.
        written = size >= ZK_RENDER_CHAR_ROOM ? put_item(out, size, buf, n, blank) : 0;
        wb = 1;
        break;
    case ZK_TOK_WCHAR: {
        uint16_t w;
        memcpy(&w, text + p + 1, 2);
        n = wide_char_text(w, buf);
        written = size >= ZK_RENDER_NUMBER_ROOM ? put_item(out, size, buf, n, blank) : 0;
        wb = 0;
        break;
    }
    // Signed values are written in decimal and unsigned ones in hexadecimal, so 255 comes out as
    // 255 or 0xff depending on its marker.
    case ZK_TOK_INT: case ZK_TOK_UINT:
        n = b == ZK_TOK_INT ? snprintf(buf, sizeof buf, "%d", rd32(text + p + 1))
                            : snprintf(buf, sizeof buf, "0x%x", (unsigned)rd32(text + p + 1));
        written = size >= ZK_RENDER_NUMBER_ROOM || b == ZK_TOK_INT ? put_item(out, size, buf, n, blank) : 0;
        wb = 1;
        break;
    case ZK_TOK_FLOAT: case ZK_TOK_DOUBLE: {
        double v;
        if (b == ZK_TOK_FLOAT) {
            float f;
            memcpy(&f, text + p + 1, 4);
            v = f;
        } else {
            memcpy(&v, text + p + 1, 8);
        }
        n = float_text(v, buf, sizeof buf);
        written = size > ZK_RENDER_FLOAT_ROOM ? put_item(out, size, buf, n, blank) : 0;
        wb = 1;
        break;
    }
    case ZK_TOK_INT64: case ZK_TOK_UINT64: {
        uint64_t v;
        memcpy(&v, text + p + 1, 8);
        // Both 64-bit kinds share one form, made of two 32-bit halves padded to eight digits: 1
        // gives 0x0000000000000001LL.
        n = snprintf(buf, sizeof buf, "0x%08x%08xLL", (unsigned)(v >> 32), (unsigned)v);
        written = size >= ZK_RENDER_WIDE_ROOM ? put_item(out, size, buf, n, blank) : 0;
        wb = 1;
        break;
    }
    case ZK_TOK_BUILTIN: {
        const char* name = pp_builtin_text_name((unsigned char)text[p + 1]);
        written = name ? put_item(out, size, name, (int)strlen(name), blank) : 0;
        wb = 1;
        break;
    }
    case ZK_TOK_MACRO_PARAM: {
        // A parameter has only a number here, so a doubled letter stands for it: 0 gives aa, 1
        // gives bb, and 26 wraps to aa again.
        char two[2] = { (char)('a' + ((unsigned char)text[p + 1] & 0x7F) % 26), 0 };
        two[1] = two[0];
        written = put_item(out, size, two, 2, blank);
        wb = 1;
        break;
    }
    case ZK_TOK_STRINGIZE:
        // Neither operator takes a blank before it, and clearing the flag lets the operand follow
        // at once, as in #aa.
        written = put_item(out, size, "#", 1, false);
        wb = 0;
        break;
    case ZK_TOK_PASTE:
        written = put_item(out, size, "##", 2, false);
        wb = 0;
        break;
    default: {
        // Source text; a word character after a word is kept apart from it.
        char c = (char)b;
        // The flag is cleared afterwards, so the letters of a run of source text stay together:
        // after a word, "ab" gets one blank before the a and none before the b.
        written = put_item(out, size, &c, 1, blank && word_byte(b));
        wb = 0;
        break;
    }
    }
    if (word_before)
        *word_before = wb;
    return written;
}

// Returns the bytes written. It stops at the end of the range, when the output is full, or at a
// marker whose payload would pass the end.
ZKAPI int ZK_STD ZK_compile_pre_code(CompileContext* ctx, char* out, int size, const char* text, int length,
                                     int newline)
{
    int pos = 0, total = 0, wb = 0;
    if (!out || size <= 0 || !text)
        return 0;
    out[0] = 0;
    // A marker cut by the end of the range is not read past it.
    while (pos < length && total < size && pos + zk_marker_size((unsigned char)text[pos]) <= length)
        total += ZK_compile_pre_get_item(ctx, out + total, size - total, text, &pos, &wb, newline);
    // When the output is exactly full there is no terminating zero, only the count.
    if (total < size)
        out[total] = 0;
    return total;
}

// Returns the length with both quotes but without the final zero. The caller owns *out and frees
// it; on failure *out is null and the result 0.
ZKAPI int ZK_STD ZK_Precompile_get_str_from_buffer(CompileContext* ctx, const char* bytes, int length, char** out)
{
    if (out)
        *out = NULL;
    if (!out || length < 0 || (length && !bytes))
        return 0;
    // Every byte takes at most two characters, an octal escape before a digit four.
    int64_t need = (int64_t)length * 4 + 3;
    size_t cap = need > ZK_STRING_RENDER_MIN ? (size_t)need : ZK_STRING_RENDER_MIN;
    // The size is worked out in 64 bits, so a huge length ends in the out-of-memory report and not
    // in a wrapped, too small block.
    char* s = need <= INT32_MAX ? (char*)malloc(cap) : NULL;
    if (!s) {
        if (ctx)
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return 0;
    }
    static const char escapes[] = "abtnvfr";
    int k = 0;
    s[k++] = '"';
    for (int i = 0; i < length; i++) {
        unsigned char c = (unsigned char)bytes[i];
        unsigned char next = i + 1 < length ? (unsigned char)bytes[i + 1] : 0;
        // Byte 1 alone is written \1. Before the character 2 it becomes \001, because \12 would
        // read back as a single newline.
        if (c <= 6) {
            // A digit after it would join the escape: then all three octal digits.
            if (next >= '0' && next <= '7')
                k += sprintf(s + k, "\\%03o", c);
            else
                s[k++] = '\\', s[k++] = (char)('0' + c);
        } else if (c >= 7 && c <= 13) {
            s[k++] = '\\';
            // The letters stand in byte order from 7 to 13: byte 10 takes index 3, which is n.
            s[k++] = escapes[c - 7];
        } else if (c == '"' || c == '\'' || c == '?' || c == '\\') {
            s[k++] = '\\';
            s[k++] = (char)c;
        } else {
            s[k++] = (char)c;
        }
    }
    s[k++] = '"';
    s[k] = 0;
    *out = s;
    return k;
}
