// Text conversion between UTF-8, GBK and UTF-16 through the library's own
// tables, and the bounded concatenations.
#include <stdlib.h>
#include <string.h>

#include "zkrt.h"
#include "zkinternal.h"

// Converts text between UTF-8, GBK and UTF-16 one character at a time, storing a character only
// when the whole of it fits. The copying functions take the capacity of the destination, keep one
// place for the closing zero (ZK_strcpymu has an exception) and return the length without it; a
// negative source length means that the text ends at a zero. The duplicating functions allocate a
// worst-case size through dup_block and pass it to the matching copying function, so both sides
// must agree on how far text can expand. The concatenations at the end apply the same limit to
// three texts in a row.
static inline uint16_t gbk_pair_unit(unsigned lead, unsigned trail)
{
    // For the bytes C4 E3 the index is 0xE3 * 256 + 0xC4 = 0xE3C4. The entries of zk_utf16_to_gbk
    // pack a pair the same way, with the trail in the high byte.
    return zk_gbk_to_utf16[trail * 256 + lead];
}

static int units_length(const uint16_t* s, int len)
{
    // A NULL source counts as empty whatever length came with it, so the conversion loops do not
    // read through it.
    if (!s)
        return 0;
    // A given length is taken as it is, so zeros inside the text are converted like other units.
    if (len >= 0)
        return len;
    int n = 0;
    while (s[n])
        n++;
    return n;
}

static int bytes_length(const char* s, int len)
{
    if (!s)
        return 0;
    return len >= 0 ? len : (int)strlen(s);
}

// The GBK code of a unit as one value: the unit itself below 0x100.
static inline unsigned gbk_code(unsigned c)
{
    return c < ZK_GBK_LOOKUP_FROM ? c : zk_utf16_to_gbk[c];
}

// Appends a character of k bytes when it fits before `limit`; else skips it.
static inline void put_bytes(char* dest, int* pos, int limit, const unsigned char* b, int k)
{
    // With pos 3 and limit 4 a two-byte character is dropped whole, while a one-byte character
    // after it still goes in.
    if (*pos + k > limit)
        return;
    memcpy(dest + *pos, b, (size_t)k);
    *pos += k;
}

// The UTF-8 form of one unit; units 0x80 to 0x100 become the byte 0x01.
static int utf8_of_unit(unsigned c, unsigned char* b)
{
    if (c < 0x80) {
        b[0] = (unsigned char)c;
        return 1;
    }
    if (c <= 0x100) {
        b[0] = ZK_UTF8_UNENCODED;
        return 1;
    }
    if (c < 0x800) {
        b[0] = (unsigned char)(0xC0 | c >> 6);
        b[1] = (unsigned char)(0x80 | (c & 0x3F));
        return 2;
    }
    // 0x4F60 gives 0xE4 from its top 4 bits, 0xBD from the middle 6 and 0xA0 from the low 6.
    b[0] = (unsigned char)(0xE0 | c >> 12);
    b[1] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
    b[2] = (unsigned char)(0x80 | (c & 0x3F));
    return 3;
}

// The GBK bytes of a table entry: two when its trail byte is not 0.
static int gbk_bytes_of_entry(unsigned e, unsigned char* b)
{
    b[0] = (unsigned char)(e & 0xFF);
    if (e >> 8) {
        b[1] = (unsigned char)(e >> 8);
        return 2;
    }
    return 1;
}

static inline bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one UTF-8 step at s[i] of n bytes. Returns the bytes consumed;
// *unit receives the unit, -1 when the bytes are dropped, and *sequence says
// whether a two- or three-byte sequence was decoded.
static int utf8_step(const unsigned char* s, int i, int n, int* unit, bool* sequence)
{
    unsigned b = s[i];
    *sequence = false;
    if (b < 0x80) {
        *unit = (int)b;
        return 1;
    }
    // A lead byte that lacks its continuation bytes, or is cut off by the end of the text, yields
    // its own value with *sequence false. That flag is how a caller tells the raw byte 0xE4 from a
    // decoded unit 0xE4.
    if ((b & 0xF0) == 0xE0) {
        if (i + 2 < n) {
            // The byte order mark is dropped wherever it stands, not just at the start; otherwise
            // it would decode to 0xFEFF.
            if (b == 0xEF && s[i + 1] == 0xBB && s[i + 2] == 0xBF) {
                *unit = -1;
                return 3;
            }
            if (is_continuation(s[i + 1]) && is_continuation(s[i + 2])) {
                *unit = (int)((b & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F));
                *sequence = true;
                return 3;
            }
        }
        *unit = (int)b;
        // Only the lead byte is consumed, so the next step examines the byte after it afresh.
        return 1;
    }
    if ((b & 0xE0) == 0xC0) {
        if (i + 1 < n && is_continuation(s[i + 1])) {
            *unit = (int)((b & 0x1F) << 6 | (s[i + 1] & 0x3F));
            *sequence = true;
            return 2;
        }
        *unit = (int)b;
        return 1;
    }
    *unit = -1;
    // Stray continuation bytes and bytes from 0xF0 up end here, so a four-byte sequence is dropped
    // one byte at a time.
    return 1;
}

ZKAPI int ZK_strcpyuw(char* dest, int size, const uint16_t* src, int len)
{
    if (size <= 0 || !dest) {
        if (!dest && size <= 0 && src && len != 0)
            return (int)gbk_code(src[0]);
        return 0;
    }
    int n = units_length(src, len);
    // One byte is held back for the zero, so size 1 yields an empty string.
    int pos = 0, limit = size - 1;
    unsigned char b[3];
    // The arguments are evaluated before put_bytes runs, so b is already filled when it is copied.
    for (int i = 0; i < n; i++)
        put_bytes(dest, &pos, limit, b, utf8_of_unit(src[i], b));
    dest[pos] = 0;
    return pos;
}

ZKAPI int ZK_strcpymw(char* dest, int size, const uint16_t* src, int len)
{
    if (size <= 0 || !dest) {
        // With neither buffer nor size the call is a query: the result is the GBK code of the
        // first unit, not a length.
        if (!dest && size <= 0 && src && len != 0)
            return (int)gbk_code(src[0]);
        return 0;
    }
    int n = units_length(src, len);
    int pos = 0, limit = size - 1;
    unsigned char b[2];
    for (int i = 0; i < n; i++) {
        unsigned c = src[i];
        if (c < ZK_GBK_LOOKUP_FROM) {
            b[0] = (unsigned char)c;
            put_bytes(dest, &pos, limit, b, 1);
        } else {
            put_bytes(dest, &pos, limit, b, gbk_bytes_of_entry(zk_utf16_to_gbk[c], b));
        }
    }
    dest[pos] = 0;
    return pos;
}

ZKAPI int ZK_strcpywu(uint16_t* dest, int units, const char* src, int len)
{
    if (units <= 0 || !dest)
        return 0;
    int n = bytes_length(src, len);
    const unsigned char* s = (const unsigned char*)src;
    int pos = 0, limit = units - 1;
    for (int i = 0; i < n;) {
        int unit;
        bool sequence;
        i += utf8_step(s, i, n, &unit, &sequence);
        if (unit >= 0 && pos < limit)
            dest[pos++] = (uint16_t)unit;
    }
    dest[pos] = 0;
    return pos;
}

ZKAPI int ZK_strcpymu(char* dest, int size, const char* src, int len)
{
    if (size <= 0 || !dest)
        return 0;
    int n = bytes_length(src, len);
    const unsigned char* s = (const unsigned char*)src;
    // A size equal to the source length lets the output fill the whole buffer.
    bool terminate = size != len;
    // Size 5 with len 5 gives limit 5 and no closing zero, so the caller must rely on the returned
    // length. Size 6 with len 5, or a len of -1, holds one byte back.
    int pos = 0, limit = terminate ? size - 1 : size;
    unsigned char b[2];
    for (int i = 0; i < n;) {
        int unit;
        bool sequence;
        i += utf8_step(s, i, n, &unit, &sequence);
        if (unit < 0)
            continue;
        // A decoded unit goes through the table even below 0x100; a byte that stood alone is
        // copied unchanged.
        if (sequence) {
            put_bytes(dest, &pos, limit, b, gbk_bytes_of_entry(zk_utf16_to_gbk[unit], b));
        } else {
            b[0] = (unsigned char)unit;
            put_bytes(dest, &pos, limit, b, 1);
        }
    }
    if (terminate)
        dest[pos] = 0;
    return pos;
}

ZKAPI int ZK_strcpywm(uint16_t* dest, int units, const char* src, int len)
{
    if (units <= 0 || !dest) {
        if (!dest && units <= 0 && src) {
            int n = bytes_length(src, len);
            // This is the query for one character. A missing second byte counts as trail 0, which
            // makes the table index the lead itself.
            unsigned lead = n > 0 ? (unsigned char)src[0] : 0;
            unsigned trail = n >= 2 ? (unsigned char)src[1] : 0;
            return gbk_pair_unit(lead, trail);
        }
        return 0;
    }
    int n = bytes_length(src, len);
    const unsigned char* s = (const unsigned char*)src;
    int pos = 0, limit = units - 1;
    for (int i = 0; i < n;) {
        unsigned a = s[i];
        // The last byte has no partner. The 0 fails the pair test, so that byte is taken alone and
        // nothing past the end is read.
        unsigned c = i + 1 < n ? s[i + 1] : 0;
        unsigned unit = a;
        if (a >= 0x80 && c >= 0x80) {
            unit = gbk_pair_unit(a, c);
            i += 2;
        } else {
            i += 1;
        }
        if (pos < limit)
            dest[pos++] = (uint16_t)unit;
    }
    dest[pos] = 0;
    return pos;
}

ZKAPI int ZK_strcpyum(char* dest, int size, const char* src, int len)
{
    if (size <= 0 || !dest)
        return 0;
    int n = bytes_length(src, len);
    const unsigned char* s = (const unsigned char*)src;
    int pos = 0, limit = size - 1;
    unsigned char b[3];
    for (int i = 0; i < n;) {
        unsigned a = s[i];
        unsigned c = i + 1 < n ? s[i + 1] : 0;
        if (a >= 0x80 && c >= 0x80) {
            put_bytes(dest, &pos, limit, b, utf8_of_unit(gbk_pair_unit(a, c), b));
            i += 2;
        } else {
            // A high byte without a partner becomes the same 0x01 that utf8_of_unit writes for
            // units 0x80 to 0x100.
            b[0] = a < 0x80 ? (unsigned char)a : ZK_UTF8_UNENCODED;
            put_bytes(dest, &pos, limit, b, 1);
            i += 1;
        }
    }
    dest[pos] = 0;
    return pos;
}

// Allocates a block for a copy; the size is computed in 64 bits so that a
// huge source fails cleanly instead of wrapping.
static void* dup_block(int64_t bytes, int* outlen)
{
    // Cleared first, so that *outlen reads 0 when the caller gets NULL.
    if (outlen)
        *outlen = 0;
    // The bound also keeps the callers' casts of the size to int exact. For 3 * n + 4, n =
    // 715827881 gives 2147483647 and passes; one unit more is refused.
    if (bytes <= 0 || bytes > INT32_MAX)
        return NULL;
    return malloc((size_t)bytes);
}

ZKAPI char* ZK_strdupuw(const uint16_t* src, int len, int* outlen)
{
    int64_t n = units_length(src, len);
    // A unit takes at most three UTF-8 bytes, so no character is skipped for lack of room. A NULL
    // source still yields an allocated empty string.
    char* p = (char*)dup_block(3 * n + 4, outlen);
    if (!p)
        return NULL;
    int r = ZK_strcpyuw(p, (int)(3 * n + 4), src, (int)n);
    if (outlen)
        *outlen = r;
    return p;
}

ZKAPI char* ZK_strdupmw(const uint16_t* src, int len, int* outlen)
{
    int64_t n = units_length(src, len);
    char* p = (char*)dup_block(2 * n + 2, outlen);
    if (!p)
        return NULL;
    int r = ZK_strcpymw(p, (int)(2 * n + 2), src, (int)n);
    if (outlen)
        *outlen = r;
    return p;
}

ZKAPI uint16_t* ZK_strdupwu(const char* src, int len, int* outlen)
{
    int64_t n = bytes_length(src, len);
    // A byte yields at most one unit. For n = 5 the copy is offered 8 units, which take 16 of the
    // 18 bytes allocated.
    uint16_t* p = (uint16_t*)dup_block(2 * (3 * n / 2) + 4, outlen);
    if (!p)
        return NULL;
    int r = ZK_strcpywu(p, (int)(3 * n / 2 + 1), src, (int)n);
    if (outlen)
        *outlen = r;
    return p;
}

ZKAPI uint16_t* ZK_strdupwm(const char* src, int len, int* outlen)
{
    int64_t n = bytes_length(src, len);
    uint16_t* p = (uint16_t*)dup_block(2 * n + 2, outlen);
    if (!p)
        return NULL;
    int r = ZK_strcpywm(p, (int)(n + 1), src, (int)n);
    if (outlen)
        *outlen = r;
    return p;
}

ZKAPI char* ZK_strdupum(const char* src, int len, int* outlen)
{
    int64_t n = bytes_length(src, len);
    // A pair becomes at most three bytes and a single byte stays one. For n = 3 a pair and a
    // single byte need 4, and 3 * 3 / 2 + 1 = 5 leaves room for the zero.
    char* p = (char*)dup_block(3 * n / 2 + 1, outlen);
    if (!p)
        return NULL;
    int r = ZK_strcpyum(p, (int)(3 * n / 2 + 1), src, (int)n);
    if (outlen)
        *outlen = r;
    return p;
}

// The copy may fill all n bytes (its length is in *outlen); one zero byte
// behind them keeps callers that read it as a C string inside the block.
ZKAPI char* ZK_strdupmu(const char* src, int len, int* outlen)
{
    int64_t n = bytes_length(src, len);
    char* p = (char*)dup_block(n + 1, outlen);
    if (!p)
        return NULL;
    // Passing n as both size and length selects the mode of ZK_strcpymu without a closing zero;
    // GBK output is never longer than its UTF-8 source. An empty source is handled here because
    // that function returns at size 0 without writing.
    int r = n > 0 ? ZK_strcpymu(p, (int)n, src, (int)n) : 0;
    p[r] = 0;
    if (outlen)
        *outlen = r;
    return p;
}

// Appends up to the zero of `s`, or exactly `count` units when count > 0.
template <typename T>
static void append_text(T* dest, int* pos, int limit, const T* s, int count)
{
    if (!s)
        return;
    // With a count, zeros inside s are copied too, and s needs no terminator.
    if (count > 0) {
        for (int i = 0; i < count && *pos < limit; i++)
            dest[(*pos)++] = s[i];
        return;
    }
    for (int i = 0; s[i] && *pos < limit; i++)
        dest[(*pos)++] = s[i];
}

template <typename T>
static int copy_three(T* dest, int size, const T* a, const T* b, const T* c, int count)
{
    if (size < 1 || !dest)
        return 0;
    int pos = 0, limit = size - 1;
    append_text(dest, &pos, limit, a, 0);
    append_text(dest, &pos, limit, b, 0);
    // Only the third text obeys count; the first two end at their zeros.
    append_text(dest, &pos, limit, c, count);
    dest[pos] = 0;
    return pos;
}

ZKAPI int ZK_strcpyn(char* dest, int size, const char* a, const char* b, const char* c, int count)
{
    return copy_three(dest, size, a, b, c, count);
}

ZKAPI int ZK_wcscpyn(uint16_t* dest, int size, const uint16_t* a, const uint16_t* b, const uint16_t* c, int count)
{
    return copy_three(dest, size, a, b, c, count);
}
