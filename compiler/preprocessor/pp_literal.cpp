// Literals of the source as typed markers: numbers, character constants,
// string literals in the string pool, and the built-in names.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "zkpreprocess.h"
#include "zkinternal.h"

static bool is_digit(int c) { return c >= '0' && c <= '9'; }
static bool is_hex(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Valid for characters that is_hex accepts: setting bit 0x20 lowers the letter, so 'F' becomes 'f'
// and gives 5 + 10 = 15.
static int hex_value(int c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
static int lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
static bool is_letter(int c) { c = lower(c); return c >= 'a' && c <= 'z'; }
// Reading at or past the end gives 0, which is no digit, letter or quote, so the scanners can look
// ahead without bounds tests of their own.
static int byte_at(const char* t, int p, int end) { return p < end ? (unsigned char)t[p] : 0; }

int parse_int_suffix(CompileContext* ctx, const char* text, int* position, int end, int* out_unsigned,
                     int* out_width)
{
    (void)ctx;
    // The unsigned result has three states: 1 with a u, -1 for a suffix without u, 0 for no suffix
    // at all. emit_integer needs the difference between the last two. For example "ui64" gives 1
    // and width 64, "i64" gives -1 and 64, and "ll" gives -1 and 64.
    int p = *position, uns = 0, width = 0;
    bool any = false;
    if (lower(byte_at(text, p, end)) == 'u')
        uns = 1, any = true, p++;
    int c = lower(byte_at(text, p, end));
    if (c == 'l') {
        any = true, p++;
        width = ZK_LITERAL_WIDTH_LONG;
        if (lower(byte_at(text, p, end)) == 'l')
            width = 64, p++;
    } else if (c == 'i') {
        static const char* const sizes[] = { "8", "16", "32", "64" };
        static const int widths[] = { 8, 16, 32, 64 };
        for (int k = 0; k < 4; k++) {
            // The size must not run on into another digit, so "i8" is not found in "i80". An i
            // without a known size is left in the text and the position stays before it.
            int n = (int)strlen(sizes[k]);
            if (p + 1 + n <= end && memcmp(text + p + 1, sizes[k], (size_t)n) == 0 &&
                !is_digit(byte_at(text, p + 1 + n, end))) {
                width = widths[k], any = true, p += 1 + n;
                break;
            }
        }
    }
    // The u may also follow the length, as in "LU"; it is looked for here when the first test did
    // not find one.
    if (!uns && any && lower(byte_at(text, p, end)) == 'u')
        uns = 1, p++;
    *position = p;
    *out_unsigned = uns ? 1 : any ? -1 : 0;
    *out_width = width;
    return any ? 1 : 0;
}

// Writes the typed constant of an integer by the rules of its suffix and base.
static void emit_integer(CompileContext* ctx, ByteBuffer* out, uint64_t v, int uns, int width, bool decimal)
{
    // The value is cut to the suffix's width and, without u, its top bit is spread upwards: 0xFFi8
    // has bit 7 set, so v becomes -1 in 64 bits.
    if (width == 8 || width == 16 || width == 32) {
        uint64_t mask = (1ull << width) - 1;
        v &= mask;
        if (uns <= 0 && (v >> (width - 1)) & 1)
            v |= ~mask;
    }
    // A value that needs more than 32 bits takes a 64-bit marker even without a suffix; a width of
    // 64 takes one even for a small value.
    if (v >= 0x100000000ull || width == 64) {
        // A value past the signed 64-bit range is unsigned whatever its suffix (LL included).
        bool past_signed = v >= 0x8000000000000000ull && (width == 0 || width == 64);
        // The test for past_signed leaves out the widths 8, 16 and 32, because there the top bit
        // comes from the sign spread above and not from a large number.
        int m = (uns > 0 || past_signed) ? ZK_TOK_UINT64 : ZK_TOK_INT64;
        pp_put_marker(ctx, out, m, &v, 8);
        return;
    }
    // From here on v fits 32 bits. Outside #if, 2147483648 becomes a signed 64-bit constant
    // because it is decimal, while 0x80000000 becomes an unsigned int.
    uint32_t w = (uint32_t)v;
    int m = ZK_TOK_INT;
    if (uns > 0)
        m = ZK_TOK_UINT;
    else if (v >= 0x80000000ull)
        // A decimal constant without u is never unsigned; in #if every constant without u is
        // signed while it fits the 64-bit type.
        m = decimal || (ctx->pp_if_mode > 0 && uns == 0) ? ZK_TOK_INT64 : ZK_TOK_UINT;
    if (m == ZK_TOK_INT64) {
        pp_put_marker(ctx, out, m, &v, 8);
        return;
    }
    pp_put_marker(ctx, out, m, &w, 4);
    // A long that fits 32 bits: the type's name follows the constant for the compiler.
    if (width == ZK_LITERAL_WIDTH_LONG && !ctx->pp_if_mode) {
        char mark[5] = { (char)ZK_CTL_LONG_CONSTANT, 0, 0, 0, 0 };
        pp_put_marker(ctx, out, ZK_TOK_CONTROL, mark, 5);
    }
}

// Value of digits in a base; false (reported) at a digit the base does not allow.
static bool digits_value(CompileContext* ctx, const char* d, int n, int base, int kind, uint64_t* out)
{
    // The sum is unsigned and wraps past 64 bits, so the number of digits is a matter for the
    // caller; read_asm_number counts the hexadecimal ones before it calls.
    uint64_t v = 0;
    for (int i = 0; i < n; i++) {
        int x = is_digit(d[i]) ? d[i] - '0' : hex_value(d[i]);
        // The value of the digits before the bad one is still handed out, and the callers go on
        // with it: octal "0189" is reported at the 8 and yields 1.
        if (x >= base) {
            char bad[2] = { d[i], 0 };
            ZK_compile_err(ZK_MSG_DIGIT, ctx, (unsigned char)bad[0], base, kind, 0, -1);
            *out = v;
            return false;
        }
        v = v * (uint64_t)base + (uint64_t)x;
    }
    *out = v;
    return true;
}

// Writes a floating constant, float with the suffix f, else double (l keeps double).
static void emit_float(CompileContext* ctx, ByteBuffer* out, double v, bool float_suffix)
{
    if (float_suffix) {
        float f = (float)v;
        pp_put_marker(ctx, out, ZK_TOK_FLOAT, &f, 4);
    } else {
        pp_put_marker(ctx, out, ZK_TOK_DOUBLE, &v, 8);
    }
}

// A hexadecimal floating constant from the digits after "0x": 0x1.8p-1.
// The value is exact where a double holds it and rounded to nearest otherwise:
// the first 16 significant digits make the mantissa, any nonzero digit beyond
// them sets its lowest bit so that the one rounding to a double stays right.
static int read_hex_float(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* out)
{
    // The position still stands at the "0x", because read_hex leaves it alone until it knows that
    // the number is an integer; the digits are read again from the start.
    int p = *position + 2, digits = 0, significant = 0;
    int64_t shift = 0;   // binary exponent owed by digits dropped or after the dot
    uint64_t mant = 0;
    bool dot = false;
    for (; p < end; p++) {
        int c = (unsigned char)text[p];
        if (c == '.' && !dot) {
            dot = true;
            continue;
        }
        if (!is_hex(c))
            break;
        int x = hex_value(c);
        digits++;
        // Zeros before the first nonzero digit do not count, so they use up none of the mantissa's
        // 16 places.
        if (significant || x)
            significant++;
        // Sixteen digits of four bits fill the 64-bit mantissa exactly. A kept digit after the dot
        // lowers the exponent by 4; a dropped digit before the dot raises it by 4, and a dropped
        // one after the dot changes nothing.
        if (significant <= 16) {
            mant = (mant << 4) | (uint64_t)x;
            if (dot)
                shift -= 4;
        } else {
            if (x)
                mant |= 1;
            if (!dot)
                shift += 4;
        }
    }
    if (!digits)
        ZK_compile_err(ZK_MSG_HEX_EMPTY, ctx, 0, 0, 0, 0, -1);
    int64_t e = 0;
    bool negative = false;
    if (lower(byte_at(text, p, end)) == 'p') {
        p++;
        int s = byte_at(text, p, end);
        // The sign is passed before the digit test, so "p+" without a digit is reported as an
        // empty exponent.
        if (s == '+' || s == '-')
            negative = s == '-', p++;
        if (!is_digit(byte_at(text, p, end))) {
            int b = byte_at(text, p, end);
            ZK_compile_err(ZK_MSG_EXPONENT, ctx, b >= ZK_TOKEN_TEXT ? b : ' ', 0, 0, 0, -1);
        }
        while (is_digit(byte_at(text, p, end))) {
            // The cap keeps e below 1000000, which fits an int and is still far beyond a double's
            // exponent range; further digits are passed over so that the position ends behind
            // them.
            if (e < 100000)
                e = e * 10 + (text[p] - '0');
            p++;
        }
    } else {
        // The exponent is required in this form, and a dot alone also leads here, so "0x1.8"
        // without a p is reported and read with exponent 0.
        ZK_compile_err(ZK_MSG_EXPONENT, ctx, ' ', 0, 0, 0, -1);
    }
    bool float_suffix = false;
    int c = lower(byte_at(text, p, end));
    if (c == 'f')
        float_suffix = true, p++;
    else if (c == 'l')
        p++;
    *position = p;
    // For 0x1.8p-1 the mantissa is 0x18 = 24, shift is -4 and the exponent -1, so the value is 24
    // * 2^-5 = 0.75.
    double v = ldexp((double)mant, (int)((negative ? -e : e) + shift));
    if (out)
        emit_float(ctx, out, v, float_suffix);
    // Without an output the caller wants an integer, so a floating constant counts as none, though
    // the position has moved past it.
    return out ? 1 : 0;
}

static int read_hex(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* out,
                    int64_t* out_value)
{
    int p = *position + 2, digits = 0, significant = 0;
    uint64_t v = 0;
    while (p < end && is_hex((unsigned char)text[p])) {
        int x = hex_value((unsigned char)text[p]);
        if (significant || x)
            significant++;
        // Digits beyond the sixteenth push the upper ones out; the count of significant digits is
        // what reveals this below, where leading zeros do no harm.
        v = (v << 4) | (uint64_t)x;
        digits++, p++;
    }
    int uns = 0, width = 0, c = lower(byte_at(text, p, end));
    if (c == '.' || c == 'p')
        return read_hex_float(ctx, text, position, end, out);
    if (c == 'i' || c == 'l' || c == 'u') {
        parse_int_suffix(ctx, text, &p, end, &uns, &width);
    } else if (c >= 'g' && c <= 'z') {
        // A letter that is neither a hexadecimal digit nor a suffix is reported once, and the
        // letters after it are passed over so that they do not come back as a name.
        ZK_compile_err(ZK_MSG_HEX_LETTER, ctx, 0, 0, byte_at(text, p, end), 0, -1);
        while (p < end && pp_ident_length(text, p, end) > 0 && is_letter((unsigned char)text[p]))
            p++;
    }
    if (!digits)
        ZK_compile_err(ZK_MSG_HEX_EMPTY, ctx, 0, 0, 0, 0, -1);
    else if (significant > 16)
        ZK_compile_err(ZK_MSG_NUMBER_SIZE, ctx, 0, 0, 0, 0, -1);
    *position = p;
    // Without an output the value is the low 32 bits as an int, so 0xFFFFFFFF gives -1.
    if (!out) {
        *out_value = (int32_t)v;
        return 1;
    }
    emit_integer(ctx, out, v, uns, width, false);
    return 1;
}

// Assembler numbers: 0FFh, 101b, 10d, 017. Returns -1 when the decimal reader goes on.
static int read_asm_number(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* out,
                           int64_t* out_value)
{
    // The base is known only at the end of the number, so digits and the letters a to f are
    // gathered first. The letters b and d are hexadecimal digits and base suffixes at once, which
    // is why the h is tested before them.
    int p = *position, n = 0;
    char d[ZK_NUMBER_MAX + 1];
    while (p < end && n < ZK_NUMBER_MAX && (is_digit((unsigned char)text[p]) ||
                                            (lower((unsigned char)text[p]) >= 'a' && lower((unsigned char)text[p]) <= 'f')))
        d[n++] = (char)lower((unsigned char)text[p++]);
    uint64_t v = 0;
    int c = byte_at(text, p, end);
    if (lower(c) == 'h') {
        p++;
        int first = 0;
        // Zeros in front are left out of the size test alone, down to a last digit; digits_value
        // still gets the whole text.
        while (first < n - 1 && d[first] == '0')
            first++;
        if (n - first > 16)
            ZK_compile_err(ZK_MSG_NUMBER_SIZE, ctx, 0, 0, 0, 0, -1);
        digits_value(ctx, d, n, 16, ZK_DIGIT_HEX_LETTER, &v);
    } else if (d[n - 1] == 'b' || !(is_letter(c) || c == '_' || c == '$')) {
        // "101b" ends in b and is binary, "10d" is decimal as nothing but digits stands before the
        // d, and "017" is octal by its leading zero.
        bool has_letter = false;
        for (int i = 0; i < n - 1; i++)
            has_letter |= !is_digit(d[i]);
        if (d[n - 1] == 'b')
            digits_value(ctx, d, n - 1, 2, ZK_DIGIT_BINARY, &v);
        else if (d[n - 1] == 'd' && !has_letter)
            digits_value(ctx, d, n - 1, 10, ZK_DIGIT_DECIMAL, &v);
        else if (d[0] == '0')
            digits_value(ctx, d, n, 8, ZK_DIGIT_OCTAL, &v);
        else
            digits_value(ctx, d, n, 10, ZK_DIGIT_DECIMAL, &v);
    } else {
        // Another letter follows, as in "10L". The position has not been moved, so the decimal
        // reader can start again and take the suffix.
        return -1;
    }
    *position = p;
    if (!out) {
        *out_value = (int32_t)v;
        return 1;
    }
    emit_integer(ctx, out, v, 0, 0, false);
    return 1;
}

int pp_read_number(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* out,
                   int64_t* out_value)
{
    // Gives 1 for a number read and 0 for none. The result goes to the output as a marker or,
    // without one, to out_value. At most exits with 0 the position is unchanged, but a floating
    // constant without an output is passed over.
    int p = *position, c = byte_at(text, p, end);
    if (!(is_digit(c) || (c == '.' && is_digit(byte_at(text, p + 1, end)))))
        return 0;
    if (ctx->pp_asm_depth <= 0 && is_digit(c)) {
        // A decimal of at most nine digits with nothing after it is an int at once.
        int q = p;
        // Nine digits reach at most 999999999, which fits an int, so no overflow test is needed. A
        // tenth digit, a dot, a letter or a leading zero before more digits sends the number to
        // the full readers below.
        uint32_t small = 0;
        while (q < end && q - p < 9 && is_digit((unsigned char)text[q]))
            small = small * 10 + (uint32_t)(text[q++] - '0');
        int next = byte_at(text, q, end);
        if (!is_digit(next) && next != '.' && !is_letter(next) && !(c == '0' && q - p > 1)) {
            *position = q;
            if (!out) {
                *out_value = (int32_t)small;
                return 1;
            }
            pp_put_marker(ctx, out, ZK_TOK_INT, &small, 4);
            return 1;
        }
    }
    if (c == '0' && lower(byte_at(text, p + 1, end)) == 'x')
        return read_hex(ctx, text, position, end, out, out_value);
    if (ctx->pp_asm_depth > 0 && is_digit(c)) {
        int r = read_asm_number(ctx, text, position, end, out, out_value);
        if (r >= 0)
            return r;
    }
    // Characters past ZK_NUMBER_MAX are passed over but not stored, so the buffer has room for the
    // closing zero.
    char d[ZK_NUMBER_MAX + 1];
    int n = 0;
    bool dot = false, exponent = false, is_float = false, float_suffix = false;
    int uns = 0, width = 0;
    while (p < end) {
        c = lower((unsigned char)text[p]);
        if (is_digit(c)) {
            if (n < ZK_NUMBER_MAX) d[n++] = (char)c;
            p++;
        } else if (c == '.' && !dot && !exponent) {
            // A second dot, or one after the exponent, falls through to the last branch and ends
            // the number there.
            dot = is_float = true;
            if (n < ZK_NUMBER_MAX) d[n++] = '.';
            p++;
        } else if (c == 'e' && !exponent) {
            exponent = is_float = true;
            if (n < ZK_NUMBER_MAX) d[n++] = 'e';
            p++;
            int s = byte_at(text, p, end);
            if (s == '+' || s == '-') {
                if (n < ZK_NUMBER_MAX) d[n++] = (char)s;
                p++;
            }
            // After the report the loop ends with the bare exponent in the buffer; strtod ignores
            // it, so "1e+" gives 1.
            if (!is_digit(byte_at(text, p, end))) {
                int b = byte_at(text, p, end);
                ZK_compile_err(ZK_MSG_EXPONENT, ctx, b >= ZK_TOKEN_TEXT ? b : ' ', 0, 0, 0, -1);
                break;
            }
        } else if (c == 'f') {
            // An f without a dot or an exponent makes no number: "1f" is refused with the position
            // unchanged.
            if (!is_float)
                return 0;
            float_suffix = true;
            p++;
            break;
        } else if (c == 'l' || ((c == 'i' || c == 'u') && !exponent)) {
            // After a floating constant a single l is passed over, while "ll", i and u stay in the
            // text for the next token.
            if (is_float) {
                if (c == 'l' && lower(byte_at(text, p + 1, end)) != 'l')
                    p++;
                break;
            }
            parse_int_suffix(ctx, text, &p, end, &uns, &width);
            break;
        } else if (is_letter(c)) {
            // A digit run that goes on with another letter, as in "12abc", is not a number at all;
            // nothing is consumed.
            return 0;
        } else {
            break;
        }
    }
    d[n] = 0;
    *position = p;
    if (is_float) {
        double v = strtod(d, NULL);
        if (!out)
            return 0;
        emit_float(ctx, out, v, float_suffix);
        return 1;
    }
    uint64_t v = 0;
    // A lone "0" counts as decimal; a zero followed by more digits makes the constant octal.
    bool decimal = !(d[0] == '0' && n > 1);
    if (!decimal) {
        digits_value(ctx, d, n, 8, ZK_DIGIT_OCTAL, &v);
    } else {
        int first = 0;
        while (first < n - 1 && d[first] == '0')
            first++;
        int len = n - first;
        // Texts of equal length compare in the order of their numbers, so strcmp finds a 20-digit
        // value past the unsigned 64-bit limit: 18446744073709551616 is reported and becomes 0.
        if (len > 20 || (len == 20 && strcmp(d + first, "18446744073709551615") > 0)) {
            ZK_compile_err(ZK_MSG_NUMBER_SIZE, ctx, 0, 0, 0, 0, -1);
            v = 0;
        } else {
            for (int i = first; i < n; i++)
                v = v * 10 + (uint64_t)(d[i] - '0');
        }
    }
    // Unlike the hexadecimal reader, which keeps the low 32 bits, this one gives -1 for a value
    // such as 4294967296 that an int cannot hold.
    if (!out) {
        *out_value = (int64_t)v > INT32_MAX ? -1 : (int32_t)v;
        return 1;
    }
    emit_integer(ctx, out, v, uns, width, decimal);
    return 1;
}

// String pool.

static bool pool_reserve(CompileContext* ctx, int k)
{
    // The sum is taken in 64 bits because two large 32-bit sizes could overflow.
    int64_t need = (int64_t)ctx->string_pool_used + k;
    if (need <= ctx->string_pool_capacity)
        return true;
    int64_t cap = (int64_t)ctx->string_pool_capacity + (k > ZK_POOL_STEP ? k : ZK_POOL_STEP);
    // Growing to at least twice the used size keeps the copying in proportion to the final size
    // when many strings are added.
    if (cap < 2 * (int64_t)ctx->string_pool_used)
        cap = 2 * (int64_t)ctx->string_pool_used;
    if (cap < need)
        cap = need;
    // Offsets in the pool are 32-bit, so a larger capacity is treated as memory running out. On
    // failure the old pool and its capacity stay as they were; on success the pool may have moved,
    // and pointers into it are stale.
    char* p = cap <= INT32_MAX ? (char*)zk_realloc(ctx->string_pool, (size_t)cap) : NULL;
    if (!p) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return false;
    }
    ctx->string_pool = p;
    ctx->string_pool_capacity = (int32_t)cap;
    return true;
}

void string_pool_index_free(CompileContext* ctx)
{
    // The index is derived from the pool and can be dropped at any time: pool_index builds it
    // again from the records when the pointer is null.
    if (ctx->string_pool_index) {
        free(ctx->string_pool_index->offset);
        free(ctx->string_pool_index);
        ctx->string_pool_index = NULL;
    }
}

// The first record whose text is the text, or -1.
static int32_t pool_index_find(CompileContext* ctx, const StringPoolIndex* ix, const char* text, int length,
                               uint32_t h)
{
    // The search starts at the hash and steps to the next slot until an empty one. It ends because
    // the callers keep at least half of the slots empty, and the mask needs a slot count that is a
    // power of two.
    for (uint32_t k = h & (uint32_t)(ix->slots - 1);; k = (k + 1) & (uint32_t)(ix->slots - 1)) {
        // Slots hold the offset plus one, so that the zeros from calloc mean empty and offset 0
        // can still be stored.
        int32_t off = ix->offset[k] - 1;
        if (off < 0)
            return -1;
        int32_t n;
        memcpy(&n, ctx->string_pool + off, 4);
        if (n == length && (int64_t)off + ZK_POOL_HEAD + n <= ctx->string_pool_used &&
            memcmp(ctx->string_pool + off + ZK_POOL_HEAD, text, (size_t)n) == 0)
            return off;
    }
}

// Puts a record, whose text the slots do not hold yet.
static void pool_index_put(StringPoolIndex* ix, int32_t off, uint32_t h)
{
    // No check for an equal text or for a full table is made here: callers search first and grow
    // the slots before they put.
    uint32_t k = h & (uint32_t)(ix->slots - 1);
    while (ix->offset[k])
        k = (k + 1) & (uint32_t)(ix->slots - 1);
    ix->offset[k] = off + 1;
    ix->count++;
}

// Doubles the slots; false when memory runs out (the index is then dropped).
static bool pool_index_grow(CompileContext* ctx, StringPoolIndex* ix)
{
    // The index is not touched until the new slots exist. A slot's place depends on the slot
    // count, so each record is hashed again from its text; the hashes are not stored.
    int32_t slots = ix->slots ? ix->slots * 2 : ZK_POOL_INDEX_MIN_SLOTS;
    int32_t* grown = slots > 0 && slots <= INT32_MAX / 4 ? (int32_t*)calloc((size_t)slots, sizeof(int32_t)) : NULL;
    if (!grown)
        return false;
    int32_t* old = ix->offset;
    int32_t old_slots = ix->slots;
    ix->offset = grown;
    ix->slots = slots;
    ix->count = 0;
    // The slots never hold two records of one text: their order does not matter.
    for (int32_t i = 0; i < old_slots; i++) {
        int32_t off = old[i] - 1;
        if (off < 0)
            continue;
        int32_t n;
        memcpy(&n, ctx->string_pool + off, 4);
        pool_index_put(ix, off, zk_text_hash(ctx->string_pool + off + ZK_POOL_HEAD, n));
    }
    free(old);
    return true;
}

// The index brought up to the pool's end; NULL when it cannot be had.
static StringPoolIndex* pool_index(CompileContext* ctx)
{
    StringPoolIndex* ix = ctx->string_pool_index;
    // A pool that has moved, or has become shorter than the indexed part, makes the stored offsets
    // doubtful, so the index is built anew.
    if (ix && (ix->pool != ctx->string_pool || ix->indexed > ctx->string_pool_used)) {
        string_pool_index_free(ctx);
        ix = NULL;
    }
    if (!ix) {
        ix = (StringPoolIndex*)calloc(1, sizeof *ix);
        if (!ix || !pool_index_grow(ctx, ix)) {
            free(ix);
            return NULL;
        }
        ctx->string_pool_index = ix;
    }
    // Records walked as the pool's readers walk them; a record put in the slots may be shared.
    int32_t off = ix->indexed;
    // An open record lies at or after the indexed end. The walk is about to put it in the slots,
    // where other literals can find it, so it may no longer be extended.
    if (off < ctx->string_pool_used)
        ix->open = 0;
    while (off + ZK_POOL_HEAD <= ctx->string_pool_used) {
        int32_t n;
        memcpy(&n, ctx->string_pool + off, 4);
        int head = (unsigned char)ctx->string_pool[off + 4];
        // A record with an impossible length stops the walk. The indexed end then stays short of
        // the pool's end, by which pool_add knows that it must not rely on the index.
        if (n < 0 || (int64_t)off + ZK_POOL_HEAD + n > ctx->string_pool_used)
            break;
        // Growing before the table is more than half full keeps an empty slot for pool_index_find
        // to stop at.
        if (2 * (ix->count + 1) > ix->slots && !pool_index_grow(ctx, ix)) {
            string_pool_index_free(ctx);
            return NULL;
        }
        // When a text occurs twice in the pool only its first record is put, so a lookup gives the
        // same offset as a walk from the start.
        if (pool_index_find(ctx, ix, ctx->string_pool + off + ZK_POOL_HEAD, n,
                            zk_text_hash(ctx->string_pool + off + ZK_POOL_HEAD, n)) < 0)
            pool_index_put(ix, off, zk_text_hash(ctx->string_pool + off + ZK_POOL_HEAD, n));
        // The byte after the length tells how many bytes a record takes besides its text; a 0
        // there stands for ZK_POOL_RECORD_EXTRA.
        off += n + (head ? head : ZK_POOL_RECORD_EXTRA);
    }
    ix->pool = ctx->string_pool;
    ix->indexed = off;
    return ix;
}

void string_pool_shared(CompileContext* ctx, int32_t record)
{
    // To be called when a record gets another user: extending it in place would change that user's
    // text as well. The open field holds the offset plus one, so 0 means none.
    StringPoolIndex* ix = ctx->string_pool_index;
    if (ix && ix->open == record + 1)
        ix->open = 0;
}

// Appends the text to the open record that the marker at the output's position holds; false when
// that record is not open.
static bool pool_extend_open(CompileContext* ctx, const char* text, int length, int32_t earlier,
                             const ByteBuffer* out, int at)
{
    StringPoolIndex* ix = ctx->string_pool_index;
    // The record may grow in place only for the very marker it was made for: same buffer, same
    // position, the pool not moved by others, and the record not yet taken into the slots.
    if (!ix || ix->open != earlier + 1 || ix->open_out != out || ix->open_at != at ||
        ix->pool != ctx->string_pool || ix->indexed != earlier)
        return false;
    int32_t old;
    memcpy(&old, ctx->string_pool + earlier, 4);
    // Growth in place also needs the record to be the last one in the pool, or the added text
    // would overwrite its neighbour.
    if ((int64_t)earlier + ZK_POOL_RECORD_EXTRA + old != ctx->string_pool_used ||
        (int64_t)old + length > INT32_MAX - ZK_POOL_RECORD_EXTRA)
        return false;
    if (!pool_reserve(ctx, length)) {
        // Memory has run out and is already reported. True makes pool_add keep the earlier record,
        // which still holds its old text.
        ix->open = 0;
        return true;
    }
    // The address is taken after pool_reserve, which may have moved the pool.
    char* r = ctx->string_pool + earlier;
    memcpy(r + ZK_POOL_HEAD + old, text, (size_t)length);
    old += length;
    memcpy(r, &old, 4);
    memset(r + ZK_POOL_HEAD + old, 0, ZK_POOL_TERMINATOR);
    // The record's fixed bytes were counted when it was made, so the pool grows by the text alone.
    ctx->string_pool_used += length;
    ix->pool = ctx->string_pool;
    // The indexed end stays before this record, which keeps it out of the slots while its text can
    // still change.
    ix->indexed = earlier;
    return true;
}

static int32_t pool_add(CompileContext* ctx, const char* text, int length, int32_t earlier, const ByteBuffer* out,
                        int at);

int32_t string_pool_add(CompileContext* ctx, const char* text, int length, int32_t earlier)
{
    // Without an output no record is left open, so the returned one may be shared at once. An
    // earlier offset of -1 means that there is nothing to join.
    return pool_add(ctx, text, length, earlier, NULL, 0);
}

// With an output, the earlier record's marker stands at its position: a record made for the join
// stays open for the joins that follow, so a run of n literals costs the length of its text.
static int32_t pool_add(CompileContext* ctx, const char* text, int length, int32_t earlier, const ByteBuffer* out,
                        int at)
{
    if (out && earlier >= 0 && pool_extend_open(ctx, text, length, earlier, out, at))
        return earlier;
    char* joined = NULL;
    if (earlier >= 0 && earlier + ZK_POOL_HEAD <= ctx->string_pool_used) {
        int32_t old;
        memcpy(&old, ctx->string_pool + earlier, 4);
        // The earlier record may serve other literals, so the joined text is built in a copy and
        // the record itself is left unchanged.
        joined = (char*)malloc((size_t)old + (size_t)length + 1);
        if (!joined) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
            // The marker keeps the earlier literal's text when the join cannot be made.
            return earlier;
        }
        memcpy(joined, ctx->string_pool + earlier + ZK_POOL_HEAD, (size_t)old);
        memcpy(joined + old, text, (size_t)length);
        text = joined;
        length += old;
    }
    StringPoolIndex* ix = pool_index(ctx);
    uint32_t h = zk_text_hash(text, length);
    int32_t off = 0;
    // A miss in the index proves that the text is new only if the index reaches the pool's end.
    if (ix && ix->indexed == ctx->string_pool_used) {
        off = pool_index_find(ctx, ix, text, length, h);
        if (off >= 0) {
            free(joined);
            return off;
        }
    } else {
        // Without an index (memory ran out, or a pool the walk cannot read to its end) the pool is walked.
        string_pool_index_free(ctx);
        ix = NULL;
        while (off + ZK_POOL_HEAD <= ctx->string_pool_used) {
            int32_t n;
            memcpy(&n, ctx->string_pool + off, 4);
            int head = (unsigned char)ctx->string_pool[off + 4];
            if (n == length && memcmp(ctx->string_pool + off + ZK_POOL_HEAD, text, (size_t)n) == 0) {
                free(joined);
                return off;
            }
            off += n + (head ? head : ZK_POOL_RECORD_EXTRA);
        }
    }
    // The text is not in the pool yet, so it is appended: its length in four bytes, one byte for
    // the record's extra size, the text and two zero bytes, which end a narrow or a 16-bit text
    // alike.
    off = ctx->string_pool_used;
    if (!pool_reserve(ctx, length + ZK_POOL_RECORD_EXTRA)) {
        free(joined);
        return off;
    }
    char* r = ctx->string_pool + off;
    memcpy(r, &length, 4);
    r[4] = ZK_POOL_RECORD_EXTRA;
    memcpy(r + ZK_POOL_HEAD, text, (size_t)length);
    r[ZK_POOL_HEAD + length] = 0;
    r[ZK_POOL_HEAD + length + 1] = 0;
    ctx->string_pool_used += length + ZK_POOL_RECORD_EXTRA;
    free(joined);
    // A joined record is probably followed by further joins, so its owner, the marker's buffer and
    // position, is noted for pool_extend_open.
    if (ix && out && earlier >= 0) {
        // Left out of the slots while it is open; the next walk of the index puts it there.
        ix->pool = ctx->string_pool;
        ix->indexed = off;
        ix->open = off + 1;
        ix->open_out = out;
        ix->open_at = at;
    } else if (ix) {
        // The slots must have room before the put. If they cannot grow, the index is dropped, but
        // the record is already complete and its offset valid.
        if (2 * (ix->count + 1) > ix->slots && !pool_index_grow(ctx, ix)) {
            string_pool_index_free(ctx);
            return off;
        }
        pool_index_put(ix, off, h);
        ix->pool = ctx->string_pool;
        ix->indexed = ctx->string_pool_used;
    }
    return off;
}

// GBK bytes as UTF-16 bytes; the caller frees the result.
static char* widen(const char* text, int length, int* out_length)
{
    // A GBK character takes one or two bytes and gives one unit, so as many units as bytes are
    // enough, with one more for the end.
    uint16_t* w = (uint16_t*)malloc(((size_t)length + 1) * 2);
    if (!w)
        return NULL;
    int n = length ? ZK_strcpywm(w, length + 1, text, length) : 0;
    *out_length = n * 2;
    return (char*)w;
}

static char* narrow(const char* text, int length, int* out_length)
{
    int units = length / 2;
    // A unit becomes at most two GBK bytes, which sets the size of m; w is an aligned copy with a
    // closing zero, as the text comes as plain bytes. The caller frees the result.
    uint16_t* w = (uint16_t*)malloc(((size_t)units + 1) * 2);
    char* m = (char*)malloc((size_t)units * 2 + 1);
    if (!w || !m) {
        free(w);
        free(m);
        return NULL;
    }
    memcpy(w, text, (size_t)units * 2);
    w[units] = 0;
    int n = units ? ZK_strcpymw(m, units * 2 + 1, w, units) : 0;
    free(w);
    *out_length = n;
    return m;
}

// The kind by which literals join: the marker, or 32-bit units.
enum { ZK_LITERAL_KIND_UNITS32 = 0x100 };
static int literal_kind(int wide)
{
    // The kind for 32-bit units lies above the range of a byte, so it cannot be mistaken for a
    // marker read from the output.
    return wide == ZK_LITERAL_UNITS32 ? (int)ZK_LITERAL_KIND_UNITS32 : wide ? (int)ZK_TOK_WSTRING : (int)ZK_TOK_STRING;
}

// 16-bit units (UTF-16) as 32-bit units, a surrogate pair as one; the caller frees the result.
static char* units_to_32(const char* text, int length, int* out_length)
{
    int units = length / 2;
    uint32_t* w = (uint32_t*)malloc(((size_t)units + 1) * 4);
    if (!w)
        return NULL;
    int n = 0;
    for (int i = 0; i < units; i++) {
        uint16_t a, b = 0;
        memcpy(&a, text + 2 * i, 2);
        if (i + 1 < units)
            memcpy(&b, text + 2 * i + 2, 2);
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without
        // its partner is kept as a unit of its own.
        if (a >= 0xD800u && a <= 0xDBFFu && b >= 0xDC00u && b <= 0xDFFFu) {
            w[n++] = 0x10000u + (((uint32_t)a - 0xD800u) << 10) + ((uint32_t)b - 0xDC00u);
            i++;
        } else {
            w[n++] = a;
        }
    }
    *out_length = n * 4;
    return (char*)w;
}

// A narrow (GBK) or 16-bit-unit text as 32-bit units; the caller frees the result.
static char* to_units32(const char* text, int length, bool wide, int* out_length)
{
    int n = 0;
    // Narrow text takes the way over UTF-16; for wide text w stays null, which free accepts.
    char* w = wide ? NULL : widen(text, length, &n);
    if (!wide && !w)
        return NULL;
    char* r = units_to_32(wide ? text : w, wide ? length : n, out_length);
    free(w);
    return r;
}

// An earlier narrow or u"" literal joined by a U"" one: the two become one of 32-bit units.
static int join_as_units32(CompileContext* ctx, int earlier_kind, ByteBuffer* out, int at, const char* text,
                           int length)
{
    int32_t old, n = 0, m = 0;
    memcpy(&old, out->data + at + 1, 4);
    // Returns 0 on each path, as pp_concat_literal does for a literal that has been dealt with:
    // the caller must not write it a second time.
    if (old < 0 || old + ZK_POOL_HEAD > ctx->string_pool_used)
        return 0;
    memcpy(&n, ctx->string_pool + old, 4);
    char* first = to_units32(ctx->string_pool + old + ZK_POOL_HEAD, n, earlier_kind == ZK_TOK_WSTRING, &m);
    // If realloc fails, the first block still belongs to this function, hence the choice in the
    // free below.
    char* both = first ? (char*)realloc(first, (size_t)m + (size_t)length + 1) : NULL;
    char mark[5] = { (char)ZK_CTL_UNITS32, 0, 0, 0, 0 };
    // The length of what follows the marker is taken before the control is appended. The append
    // serves to make room at the end; the memmove below then shifts the tail and the control is
    // written in front of it.
    int tail = out->length - (at + ZK_TOK_WORD_SIZE);
    if (!both || !pp_put_marker(ctx, out, ZK_TOK_CONTROL, mark, 5)) {
        free(both ? both : first);
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return 0;
    }
    memcpy(both + m, text, (size_t)length);
    // The converted text gets a record of its own, as the earlier one may be shared and has units
    // of another size.
    int32_t off = string_pool_add(ctx, both, m + length, -1);
    free(both);
    // The control follows the marker at once; what stood after it moves behind the control.
    char* after = out->data + at + ZK_TOK_WORD_SIZE;
    memmove(after + ZK_TOK_CONTROL_SIZE, after, (size_t)tail);
    after[0] = (char)ZK_TOK_CONTROL;
    memcpy(after + 1, mark, 5);
    out->data[at] = (char)ZK_TOK_WSTRING;
    memcpy(out->data + at + 1, &off, 4);
    return 0;
}

// The kind of the earlier literal that a literal written now joins, else 0.
static int joined_literal_kind(const ByteBuffer* out, const int* last_literal)
{
    // The saved position may be unset or lie beyond an output that has since been cut, so both the
    // range and the marker byte are checked.
    if (!last_literal || *last_literal == ZK_NO_LITERAL || *last_literal < 0 ||
        *last_literal + ZK_TOK_WORD_SIZE > out->length)
        return 0;
    int at = *last_literal;
    int earlier_kind = (unsigned char)out->data[at];
    if (earlier_kind != ZK_TOK_STRING && earlier_kind != ZK_TOK_WSTRING)
        return 0;
    int p = at + ZK_TOK_WORD_SIZE;
    // A 32-bit literal has the wide marker followed by a control, which must be stepped over
    // before the bytes between the literals are looked at.
    if (zk_string_unit(out->data, at, out->length, 0) == 4)
        earlier_kind = ZK_LITERAL_KIND_UNITS32, p += ZK_TOK_CONTROL_SIZE;
    for (; p < out->length;) {
        unsigned char b = (unsigned char)out->data[p];
        // Blanks and line markers may stand between two joined literals; any other byte, such as
        // the + in "a" + "b", means that they are separate.
        if (b <= ZK_TOK_BLANK)
            p++;
        else if (b == ZK_TOK_FILE_LINE || b == ZK_TOK_LINE)
            p += zk_marker_size(b);
        else
            return 0;
    }
    return earlier_kind;
}

int pp_concat_literal(CompileContext* ctx, int kind, ByteBuffer* out, const char* text, int length,
                      int* last_literal)
{
    // Returns 1 when there is nothing to join and the caller must write the literal, and 0 when
    // the text has gone into the earlier one or a failure was reported.
    int earlier_kind = joined_literal_kind(out, last_literal);
    if (!earlier_kind)
        return 1;
    int at = *last_literal;
    char* converted = NULL;
    // The earlier literal decides the kind, except against a U"" one: L"a" "b" widens the b, while
    // "a" L"b" narrows it.
    if (kind != earlier_kind) {
        int n = 0;
        // A U"" literal joins an earlier one of its own kind; a later narrow or u"" one joins it as 32-bit units.
        converted = earlier_kind == ZK_LITERAL_KIND_UNITS32 ? to_units32(text, length, kind == ZK_TOK_WSTRING, &n)
                  : kind == ZK_LITERAL_KIND_UNITS32 ? NULL
                  : earlier_kind == ZK_TOK_WSTRING ? widen(text, length, &n) : narrow(text, length, &n);
        if (kind == ZK_LITERAL_KIND_UNITS32)
            return join_as_units32(ctx, earlier_kind, out, at, text, length);
        if (!converted) {
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
            return 0;
        }
        text = converted;
        length = n;
    }
    int32_t old;
    memcpy(&old, out->data + at + 1, 4);
    // The joined text replaces the earlier one through the offset in its marker, so no second
    // marker appears in the output and last_literal stays right.
    int32_t off = pool_add(ctx, text, length, old, out, at);
    memcpy(out->data + at + 1, &off, 4);
    free(converted);
    return 0;
}

void pp_emit_string(CompileContext* ctx, ByteBuffer* out, const char* text, int length, int wide,
                    int* last_literal)
{
    int kind = literal_kind(wide);
    if (pp_concat_literal(ctx, kind, out, text, length, last_literal) == 0)
        return;
    // The literal stands alone. Its marker carries the pool offset, and a 32-bit literal gets the
    // control directly behind it, where joined_literal_kind looks for it.
    int32_t off = string_pool_add(ctx, text, length, -1);
    int at = out->length;
    bool put = pp_put_marker(ctx, out, wide ? ZK_TOK_WSTRING : ZK_TOK_STRING, &off, 4);
    if (put && wide == ZK_LITERAL_UNITS32) {
        char mark[5] = { (char)ZK_CTL_UNITS32, 0, 0, 0, 0 };
        put = pp_put_marker(ctx, out, ZK_TOK_CONTROL, mark, 5);
    }
    // The position is recorded only after the whole marker is written, so a later literal cannot
    // join a half-written one.
    if (put && last_literal)
        *last_literal = at;
}

bool pp_widen_text(CompileContext* ctx, ByteBuffer* out, int start)
{
    int n = 0;
    char* w = widen(out->data + start, out->length - start, &n);
    if (!w) {
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        return false;
    }
    // The bytes from start on are replaced by their wide form. Since w is a separate copy, the
    // buffer can be cut before it is written; if widen fails, the buffer is left as it was.
    out->length = start;
    bool ok = pp_put(ctx, out, w, n);
    free(w);
    return ok;
}

void pp_emit_wide_text(CompileContext* ctx, ByteBuffer* out, const char* text, int length, int* last_literal)
{
    // The scratch buffer is borrowed, and setting the count back returns it whether or not the
    // steps between succeeded.
    int saved = ctx->pp_pool_used;
    ByteBuffer* b = pp_borrow(ctx);
    if (b && pp_put(ctx, b, text, length) && pp_widen_text(ctx, b, 0))
        pp_emit_string(ctx, out, b->data, b->length, 1, last_literal);
    ctx->pp_pool_used = saved;
}

// Collected text of one literal: bytes, or UTF-16 units for a wide literal.
struct LiteralText {
    ByteBuffer* bytes;   // narrow bytes, or GBK bytes not yet widened
    ByteBuffer* units;   // wide: UTF-16 bytes
    bool wide;
    bool stringized;     // the text of a # operand
    bool universal;      // a universal character name was written
    bool units32;        // wide with 32-bit units (U"", U'')
};

static void literal_flush(CompileContext* ctx, LiteralText* t)
{
    // Source text gathers in bytes so that a two-byte GBK character is converted whole. It must be
    // flushed before a numeric unit is added, or the unit would come before the text that precedes
    // it. A narrow literal needs no conversion and stays in bytes.
    if (!t->wide || !t->bytes->length)
        return;
    int start = t->units->length;
    if (t->units32) {
        int n = 0;
        char* w = to_units32(t->bytes->data, t->bytes->length, false, &n);
        if (!w)
            ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
        else
            pp_put(ctx, t->units, w, n);
        free(w);
    } else if (pp_put(ctx, t->units, t->bytes->data, t->bytes->length)) {
        pp_widen_text(ctx, t->units, start);
    }
    t->bytes->length = 0;
}

static void literal_value(CompileContext* ctx, LiteralText* t, uint32_t v, bool active)
{
    // A value too large for the unit is reported and adds nothing: "\x123" is dropped from a
    // narrow literal but fits a wide one.
    if (!t->units32 && v > (t->wide ? 0xFFFFu : 0xFFu)) {
        if (active)
            ZK_compile_err(ZK_MSG_ESCAPE_SIZE, ctx, v, 0, 0, 0, -1);
        return;
    }
    if (t->units32) {
        literal_flush(ctx, t);
        pp_put(ctx, t->units, &v, 4);
    } else if (t->wide) {
        literal_flush(ctx, t);
        uint16_t u = (uint16_t)v;
        pp_put(ctx, t->units, &u, 2);
    } else {
        char b = (char)v;
        pp_put(ctx, t->bytes, &b, 1);
    }
}

// A universal character name: UTF-8 bytes in a narrow literal, one or two
// UTF-16 units in a wide one.
static void literal_code_point(CompileContext* ctx, LiteralText* t, uint32_t v, int letter, bool active)
{
    // Not a character a universal name may give: a basic one (but $ @ `), a surrogate, beyond Unicode.
    bool basic = v < ZK_UCN_FIRST && v != '$' && v != '@' && v != '`';
    if (basic || v > ZK_UCN_MAX || (v >= ZK_UCN_SURROGATE_FIRST && v <= ZK_UCN_SURROGATE_LAST)) {
        if (active)
            ZK_compile_err(ZK_MSG_UNKNOWN_ESCAPE, ctx, '\\', letter, 0, 0, -1);
        return;
    }
    if (t->units32) {
        literal_flush(ctx, t);
        pp_put(ctx, t->units, &v, 4);
        return;
    }
    if (t->wide) {
        literal_flush(ctx, t);
        uint16_t u[2];
        int n = 1;
        if (v > 0xFFFFu) {
            // For U+1F600 the rest is 0xF600: the upper ten bits, 0x3D, give D83D and the lower
            // ten, 0x200, give DE00.
            v -= 0x10000u;
            u[0] = (uint16_t)(0xD800u | (v >> 10)), u[1] = (uint16_t)(0xDC00u | (v & 0x3FFu));
            n = 2;
        } else {
            u[0] = (uint16_t)v;
        }
        pp_put(ctx, t->units, u, n * 2);
        return;
    }
    unsigned char b[4];
    int n;
    // The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82
    // AC.
    if (v < 0x80u)
        b[0] = (unsigned char)v, n = 1;
    else if (v < 0x800u)
        b[0] = (unsigned char)(0xC0u | (v >> 6)), b[1] = (unsigned char)(0x80u | (v & 0x3Fu)), n = 2;
    else if (v < 0x10000u)
        b[0] = (unsigned char)(0xE0u | (v >> 12)), b[1] = (unsigned char)(0x80u | ((v >> 6) & 0x3Fu)),
        b[2] = (unsigned char)(0x80u | (v & 0x3Fu)), n = 3;
    else
        b[0] = (unsigned char)(0xF0u | (v >> 18)), b[1] = (unsigned char)(0x80u | ((v >> 12) & 0x3Fu)),
        b[2] = (unsigned char)(0x80u | ((v >> 6) & 0x3Fu)), b[3] = (unsigned char)(0x80u | (v & 0x3Fu)), n = 4;
    pp_put(ctx, t->bytes, b, n);
}

// One escape after the backslash; the position moves past it.
static void literal_escape(CompileContext* ctx, LiteralText* t, const char* text, int* position, int end,
                           bool active)
{
    int p = *position, c = byte_at(text, p, end);
    static const char from[] = "abfnrtv";
    static const char to[] = { 7, 8, 12, 10, 13, 9, 11 };
    // The zero at the end of the text is tested first, because strchr would find the terminator of
    // the list. The lists from and to run in parallel: n is at index 3 and gives 10.
    const char* k = c ? strchr(from, c) : NULL;
    if (k) {
        literal_value(ctx, t, (unsigned char)to[k - from], active);
        p++;
    } else if (c == 'x') {
        p++;
        uint32_t v = 0;
        int n = 0;
        while (p < end && is_hex((unsigned char)text[p])) {
            // Any number of digits is read, so the value sticks at its maximum once it would
            // overflow. Without this "\x100000041" would wrap to 0x41 and pass as an A.
            if (v <= 0xFFFFFFFu)
                v = (v << 4) | (uint32_t)hex_value((unsigned char)text[p]);
            else
                v = 0xFFFFFFFFu;
            p++, n++;
        }
        if (!n) {
            if (active)
                ZK_compile_err(ZK_MSG_HEX_EMPTY, ctx, 0, 0, 0, 0, -1);
        } else {
            literal_value(ctx, t, v, active);
        }
    } else if (c >= '0' && c <= '7') {
        uint32_t v = 0;
        // At most three digits belong to the escape, so "\1011" is an A followed by the digit 1.
        for (int n = 0; n < 3 && p < end && text[p] >= '0' && text[p] <= '7'; n++)
            v = v * 8 + (uint32_t)(text[p++] - '0');
        literal_value(ctx, t, v, active);
    } else if (c == 'u' || c == 'U') {
        int want = c == 'u' ? ZK_UCN_SHORT_DIGITS : ZK_UCN_LONG_DIGITS, n = 0;
        uint32_t v = 0;
        while (n < want && p + 1 + n < end && is_hex((unsigned char)text[p + 1 + n]))
            v = (v << 4) | (uint32_t)hex_value((unsigned char)text[p + 1 + n]), n++;
        // With too few digits only the u is dropped; the digits that are there stay as ordinary
        // text.
        if (n < want) {
            if (active)
                ZK_compile_err(ZK_MSG_UNKNOWN_ESCAPE, ctx, '\\', c, 0, 0, -1);
            p++;
        } else {
            // The flag lets pp_scan_literal read the literal again as wide if it turns out to join
            // a wide one.
            t->universal = true;
            literal_code_point(ctx, t, v, c, active);
            p += 1 + n;
        }
    } else if (c) {
        // \" \' \? \\ \`: the character itself; any other escape is reported
        // and its character kept (the stringizing text keeps it silently).
        if (!strchr("\"'?\\`", c) && active && !t->stringized)
            ZK_compile_err(ZK_MSG_UNKNOWN_ESCAPE, ctx, '\\', c, 0, 0, -1);
        char b = (char)c;
        pp_put(ctx, t->bytes, &b, 1);
        p++;
    }
    *position = p;
}

// A literal "name.ext..." names a data file: the name found through the
// include-path list replaces the text, and the file joins the data-file list.
static void data_file_reference(CompileContext* ctx, ByteBuffer* s)
{
    int n = s->length;
    const char* t = s->data;
    // The name must end in a visible character other than a dot before the three dots, and the
    // next test wants a dot within it: "a.dat..." names a.dat, while "wait..." is plain text.
    if (n <= 4 || memcmp(t + n - 3, "...", 3) != 0 || (unsigned char)t[n - 4] <= ' ' || t[n - 4] == '.')
        return;
    n -= 3;
    if (n > ZK_DATA_NAME_MAX || !memchr(t, '.', (size_t)n))
        return;
    char name[ZK_DATA_NAME_MAX + 1];
    memcpy(name, t, (size_t)n);
    name[n] = 0;
    char found[ZK_INCLUDE_PATH_MAX + 1];
    bool web = _strnicmp(name, "http:", 5) == 0 || _strnicmp(name, "https:", 6) == 0;
    // The include path is searched only when ZK_readfile does not get the file by its own name,
    // and not for a web name. If nothing is found the literal keeps its text, dots included, and
    // the name is listed all the same.
    if (!web && ZK_readfile(name, NULL, NULL, 0) < 0 && pp_include_in_path(ctx, found, sizeof found, name, n)) {
        s->length = 0;
        pp_put(ctx, s, found, (int)strlen(found));
        snprintf(name, sizeof name, "%s", found);
    }
    // A copy of the length is passed, so the context's own length changes only when the name was
    // added.
    int size = ctx->datafile_list_length;
    if (ZK_set_headfile(name, &ctx->datafile_list, &size, NULL) >= 0)
        ctx->datafile_list_length = size;
    else
        ZK_compile_err(ZK_MSG_OUT_OF_MEMORY, ctx, 0, 0, 0, 0, -1);
}

int pp_scan_literal(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* out, int wide,
                    int* last_literal, int64_t* out_char, int active)
{
    // The start and the count of owed newlines are kept for the case where the literal has to be
    // scanned a second time.
    int p = *position, start = p, owed = ctx->pp_newlines_owed;
    if (byte_at(text, p, end) == 'L')
        wide = 1, p++;
    int quote = byte_at(text, p, end);
    p++;
    int line = ctx->current_line;
    int saved = ctx->pp_pool_used;
    ByteBuffer* bytes = pp_borrow(ctx);
    ByteBuffer* units = bytes ? pp_borrow(ctx) : NULL;
    if (!units) {
        ctx->pp_pool_used = saved;
        *position = end;
        return 0;
    }
    // An opening STRINGIZE marker acts as the quote, so the same byte closes the text;
    // literal_escape stays silent about unknown escapes in it.
    LiteralText t = { bytes, units, wide != 0, quote == ZK_TOK_STRINGIZE, false, wide == ZK_LITERAL_UNITS32 };
    bool multi = false, closed = false;
    // A backquoted text that begins with a line end is in the multi-line form, and that first line
    // end is not part of the text.
    if (quote == '`' && byte_at(text, p, end) == ZK_TOK_NEWLINE) {
        multi = true;
        p++;
        ctx->current_line++, ctx->pp_newlines_owed++;
        while (p < end && text[p] <= ZK_TOK_BLANK && text[p] != ZK_TOK_NEWLINE)
            p++;
    }
    while (p < end) {
        int c = (unsigned char)text[p];
        if (c == quote) {
            p++;
            closed = true;
            break;
        }
        if (c == '\\') {
            int n = byte_at(text, p + 1, end);
            // A backslash before a line end joins the two lines and adds nothing to the text, but
            // the line still counts.
            if (n == ZK_TOK_NEWLINE) {
                p += 2;
                if (byte_at(text, p, end) == ZK_TOK_CRLF)
                    p++;
                ctx->current_line++, ctx->pp_newlines_owed++;
                continue;
            }
            p++;
            literal_escape(ctx, &t, text, &p, end, active != 0);
            continue;
        }
        if (c == ZK_TOK_NEWLINE) {
            // An ordinary literal must end on its line. The position stays at the line end, which
            // is left for the caller.
            if (quote != '`')
                break;
            char nl = 10;
            pp_put(ctx, t.bytes, &nl, 1);
            p++;
            if (byte_at(text, p, end) == ZK_TOK_CRLF)
                p++;
            ctx->current_line++, ctx->pp_newlines_owed++;
            if (multi)
                while (p < end && text[p] <= ZK_TOK_BLANK && text[p] != ZK_TOK_NEWLINE)
                    p++;
            continue;
        }
        char b = c == ZK_TOK_TAB ? 9 : c <= ZK_TOK_BLANK ? ' ' : (char)c;
        pp_put(ctx, t.bytes, &b, 1);
        p++;
    }
    *position = p;
    // Only a backquoted literal may run to the end of the text without a closing quote. The report
    // names the line on which the literal began, as current_line may have moved since.
    if (!closed && quote != '`') {
        if (active)
            ZK_compile_err(ZK_MSG_NEWLINE_IN_LITERAL, ctx, line, 0, 0, 0, line);
        ctx->pp_pool_used = saved;
        return 0;
    }
    // In an inactive part the scan serves to move the position and the line counts; nothing is
    // written or reported.
    if (!active) {
        ctx->pp_pool_used = saved;
        return 1;
    }
    // A universal character name was stored as UTF-8, which widen would misread as GBK when the
    // literal is joined to a wide one, so the literal is scanned again as wide.
    int joined = t.universal && !t.wide && quote == '"' && !out_char ? joined_literal_kind(out, last_literal) : 0;
    if (joined == ZK_TOK_WSTRING || joined == ZK_LITERAL_KIND_UNITS32) {
        // Joined to a wide literal, its characters are read as wide ones.
        ctx->pp_pool_used = saved;
        // The line and the owed newlines go back to their values at the start, or the second scan
        // would count them twice. It cannot repeat itself again, since the literal is then wide.
        ctx->current_line = line;
        ctx->pp_newlines_owed = owed;
        *position = start;
        return pp_scan_literal(ctx, text, position, end, out,
                               joined == ZK_LITERAL_KIND_UNITS32 ? ZK_LITERAL_UNITS32 : ZK_LITERAL_WIDE, last_literal,
                               out_char, active);
    }
    // Text after the last numeric escape is still in bytes and has to reach the units before they
    // are counted or written.
    literal_flush(ctx, &t);
    if (quote == '\'') {
        int64_t value = 0;
        int marker;
        // The length is counted in units of the literal's own size, so L'x' counts 1 and not 2.
        int n = t.units32 ? t.units->length / 4 : t.wide ? t.units->length / 2 : t.bytes->length;
        if (n < 1 || n > 4) {
            // After the report a constant of value 0 is still produced, so the expression around
            // it keeps its operand.
            ZK_compile_err(ZK_MSG_CHAR_SIZE, ctx, 0, 0, 0, 0, -1);
            marker = t.units32 ? ZK_TOK_UINT : t.wide ? ZK_TOK_WCHAR : ZK_TOK_CHAR;
        } else if (t.units32) {
            // U'x': a char32_t, an unsigned 32-bit value.
            uint32_t u;
            memcpy(&u, t.units->data, 4);
            value = u, marker = ZK_TOK_UINT;
        } else if (t.wide) {
            uint16_t u;
            memcpy(&u, t.units->data, 2);
            value = u, marker = ZK_TOK_WCHAR;
        } else if (n == 1) {
            value = (unsigned char)t.bytes->data[0], marker = ZK_TOK_CHAR;
        } else {
            // Up to four characters are packed with the first one highest: 'ab' is 0x6162 = 24930,
            // an int. A result with the top bit set becomes unsigned.
            uint32_t v = 0;
            for (int i = 0; i < n; i++)
                v = (v << 8) | (unsigned char)t.bytes->data[i];
            value = v, marker = v >= 0x80000000u ? ZK_TOK_UINT : ZK_TOK_INT;
        }
        if (out_char) {
            *out_char = value;
        } else if (marker == ZK_TOK_CHAR) {
            uint8_t b = (uint8_t)value;
            pp_put_marker(ctx, out, marker, &b, 1);
        } else if (marker == ZK_TOK_WCHAR) {
            uint16_t u = (uint16_t)value;
            pp_put_marker(ctx, out, marker, &u, 2);
        } else {
            uint32_t v = (uint32_t)value;
            pp_put_marker(ctx, out, marker, &v, 4);
        }
    } else if (!out_char) {
        ByteBuffer* s = t.wide ? t.units : t.bytes;
        // The join is tried before the data-file test, so that only a literal standing alone, and
        // narrow, can name a file.
        if (pp_concat_literal(ctx, literal_kind(wide), out, s->data, s->length, last_literal) != 0) {
            if (!t.wide)
                data_file_reference(ctx, s);
            // The join has been ruled out, so null is passed to keep pp_emit_string from trying it
            // once more, now with the text that data_file_reference may have replaced; the
            // position is recorded here instead.
            int at = out->length;
            pp_emit_string(ctx, out, s->data, s->length, wide, NULL);
            if (last_literal)
                *last_literal = at;
        }
    }
    ctx->pp_pool_used = saved;
    return 1;
}

enum { ZK_RAW_DELIMITER_MAX = 16 };

// A byte of the token text as it stands in a literal: a filler as its character.
static char literal_byte(int c) { return c == ZK_TOK_TAB ? 9 : c <= ZK_TOK_BLANK ? ' ' : (char)c; }

int pp_literal_prefix(CompileContext* ctx, const char* w, int n, int quote)
{
    // The word directly before a quote is judged here; 0 means that it is no prefix and stays an
    // ordinary name.
    if ((quote != '"' && quote != '\'') || n < 1)
        return 0;
    (void)ctx;  // C has the raw forms too, as gcc gives them
    bool raw = quote == '"' && w[n - 1] == 'R';
    int k = raw ? n - 1 : n;
    int form = raw ? ZK_PREFIX_RAW : 0;
    if (raw && k == 0)
        return form | ZK_PREFIX_NARROW;
    // The u8 prefix is accepted for strings alone, not for character constants.
    if (k == 2 && w[0] == 'u' && w[1] == '8' && quote == '"')
        return form | ZK_PREFIX_NARROW;
    // A plain L gives 0 because pp_scan_literal reads that letter itself; only the raw form LR
    // needs it here.
    if (k == 1 && (w[0] == 'u' || (raw && w[0] == 'L')))
        return form | ZK_PREFIX_WIDE;
    if (k == 1 && w[0] == 'U')
        return form | ZK_PREFIX_WIDE | ZK_PREFIX_UNITS32;
    return 0;
}

// Length of the delimiter of the raw literal whose '"' is at p; -1 when "(" does not end it.
static int raw_delimiter(const char* text, int p, int end)
{
    // For R"ab(x)ab" the result is 2 and for R"(x)" it is 0, so an empty delimiter differs from
    // the -1 for a wrong one. The loop may pass one character beyond the limit, which the last
    // test then refuses.
    int d = p + 1, q = d;
    while (q < end && q - d <= ZK_RAW_DELIMITER_MAX && text[q] != '(' && (unsigned char)text[q] > ' ' &&
           text[q] != ')' && text[q] != '\\' && text[q] != '"')
        q++;
    return q < end && text[q] == '(' && q - d <= ZK_RAW_DELIMITER_MAX ? q - d : -1;
}

int pp_raw_literal_end(const char* text, int p, int end)
{
    // The position is that of the opening quote, and the search starts behind the parenthesis.
    // With "ab(x)ab" at 0 the length is 2, the closing parenthesis is at 5 and the result is 9,
    // just past the last quote.
    int length = raw_delimiter(text, p, end);
    for (int q = p + length + 2; length >= 0 && q < end; q++)
        if (text[q] == ')' && q + 1 + length < end && !memcmp(text + q + 1, text + p + 1, (size_t)length) &&
            text[q + 1 + length] == '"')
            return q + length + 2;
    // Without a proper start or end the literal counts as reaching to the end of the line where it
    // began, which is also where pp_scan_raw_literal goes on looking for the line end when the
    // delimiter is wrong.
    while (p < end && text[p] != ZK_TOK_NEWLINE)
        p++;
    return p;
}

int pp_scan_raw_literal(CompileContext* ctx, const char* text, int* position, int end, ByteBuffer* out, int wide,
                        int* last_literal, int active)
{
    int p = *position + 1, line = ctx->current_line;
    int delimiter = p, length = raw_delimiter(text, *position, end);
    p += length;
    int saved = ctx->pp_pool_used;
    // With a wrong delimiter no buffer is borrowed; units is then null, the loop does not run and
    // the literal is treated as unclosed.
    ByteBuffer* bytes = length >= 0 ? pp_borrow(ctx) : NULL;
    ByteBuffer* units = bytes ? pp_borrow(ctx) : NULL;
    bool closed = false;
    LiteralText t = { bytes, units, wide != 0, false, false, wide == ZK_LITERAL_UNITS32 };
    for (p++; units && p < end; p++) {
        int c = (unsigned char)text[p];
        // The delimiter must follow the parenthesis exactly and a quote must follow the delimiter;
        // otherwise the parenthesis is text. Backslashes have no meaning here, so literal_escape
        // is not called.
        if (c == ')' && p + 1 + length < end && !memcmp(text + p + 1, text + delimiter, (size_t)length) &&
            text[p + 1 + length] == '"') {
            p += length + 2;
            closed = true;
            break;
        }
        if (c == ZK_TOK_NEWLINE) {
            if (byte_at(text, p + 1, end) == ZK_TOK_CRLF)
                p++;
            // Lines are counted in an inactive part too, so that the numbering stays right behind
            // it.
            ctx->current_line++, ctx->pp_newlines_owed++;
            c = 10;
        }
        char b = literal_byte(c);
        pp_put(ctx, t.bytes, &b, 1);
    }
    if (!closed) {
        // No "(" after the delimiter, or no ")delimiter\"" after the text: the rest of the line is dropped.
        while (p < end && text[p] != ZK_TOK_NEWLINE)
            p++;
        *position = p;
        if (active)
            ZK_compile_err(ZK_MSG_NEWLINE_IN_LITERAL, ctx, line, 0, 0, 0, line);
        ctx->pp_pool_used = saved;
        return 0;
    }
    *position = p;
    if (active) {
        literal_flush(ctx, &t);
        ByteBuffer* v = t.wide ? t.units : t.bytes;
        // As in pp_scan_literal, the join is tried first and the position noted afterwards, but a
        // raw text ending in "..." is not taken as a data file.
        if (pp_concat_literal(ctx, literal_kind(wide), out, v->data, v->length, last_literal) != 0) {
            int at = out->length;
            pp_emit_string(ctx, out, v->data, v->length, wide, NULL);
            if (last_literal)
                *last_literal = at;
        }
    }
    ctx->pp_pool_used = saved;
    return 1;
}

// Built-in names.

static const char* const builtin_names[ZK_BI_COUNT] = {
    "__DATE__", "__TIME__", "__FILE__", "__LINE__", "__FUNCTION__", "__FUNCSIG__", "__COUNTER__",
    "__VA_ARGS__", "__is_class", "__is_enum", "__is_empty", "__is_base_of", "__is_convertible_to",
    "__uuidof", "__if_exists", "__if_not_exists",
};

const char* pp_builtin_text_name(int code)
{
    // The table is indexed by the ZK_BI codes, so its order must follow theirs; a code outside the
    // range gives null.
    return code >= 0 && code < ZK_BI_COUNT ? builtin_names[code] : NULL;
}

int pp_builtin_name(const char* text, int length, int* out_length)
{
    // This turns away ordinary names before the table is searched.
    if (length < ZK_BI_MIN_LENGTH || text[0] != '_' || text[1] != '_')
        return -1;
    for (int code = 0; code < ZK_BI_COUNT; code++) {
        int n = (int)strlen(builtin_names[code]);
        // The text may go on behind the name, but not with an identifier character: "__LINE__+1"
        // matches with length 8, while "__LINE__x" does not.
        if (n <= length && memcmp(text, builtin_names[code], (size_t)n) == 0 &&
            pp_ident_length(text, n, length) == 0) {
            if (out_length)
                *out_length = n;
            return code;
        }
    }
    return -1;
}

int pp_builtin_text(CompileContext* ctx, int code, char* buffer, int size)
{
    if (size <= 0)
        return 0;
    static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // The clock is read on each call, so two uses of the time may differ within one compilation.
    time_t now = time(NULL);
    struct tm* t = localtime(&now);
    int n = 0;
    // A day below 10 is padded with a blank, not a zero. For the file, a name held in pp_line_file
    // takes precedence over the current file's name.
    if (code == ZK_BI_DATE && t)
        n = snprintf(buffer, (size_t)size, "%s %2d %d", months[t->tm_mon % 12], t->tm_mday, t->tm_year + 1900);
    else if (code == ZK_BI_TIME && t)
        n = snprintf(buffer, (size_t)size, "%02d:%02d:%02d", t->tm_hour, t->tm_min, t->tm_sec);
    else if (code == ZK_BI_FILE)
        n = snprintf(buffer, (size_t)size, "%s", ctx->pp_line_file[0] ? ctx->pp_line_file : current_file_name(ctx));
    else
        buffer[0] = 0;
    // snprintf returns the length the whole text would have had, so a cut text is given its real
    // length in the buffer, without the closing zero.
    return n < 0 ? 0 : n >= size ? size - 1 : n;
}

int pp_emit_builtin(CompileContext* ctx, const char* text, int length, ByteBuffer* out, int* last_literal)
{
    int n = 0;
    int code = pp_builtin_name(text, length, &n);
    if (code < 0)
        return 0;
    // Codes up to ZK_BI_FILE are date, time and file, whose text is known now and is written as a
    // string that joins its neighbours. The others, and these too when the caller passes no
    // last_literal, become a marker with the code, to be resolved later as the evaluator does with
    // the line.
    if (code <= ZK_BI_FILE && last_literal) {
        char buffer[ZK_INCLUDE_PATH_MAX + 64];
        int len = pp_builtin_text(ctx, code, buffer, sizeof buffer);
        pp_emit_string(ctx, out, buffer, len, 0, last_literal);
    } else {
        uint8_t c = (uint8_t)code;
        pp_put_marker(ctx, out, ZK_TOK_BUILTIN, &c, 1);
    }
    // The length of the name tells the caller how far to advance; 0 above means that no built-in
    // name stands there.
    return n;
}
