// The message format walker.
#include <stdio.h>
#include <string.h>

#include "msgformat.h"

// Expands a printf-like format into a caller's fixed buffer, taking values from an array of tagged
// arguments instead of varargs. The walker copies plain text in runs, parses each conversion
// itself and picks the value by the argument's own kind, so a mismatched format converts the value
// and does not misread memory. Numbers go through snprintf with a rebuilt format, texts and
// characters through the padding helper. Every byte passes one bounded append that shares this
// state and cuts what does not fit.
struct FormatOut {
    char* out;
    int capacity;
    int length;
};

static void put_bytes(FormatOut* o, const char* s, int n)
{
    // One byte stays reserved for the terminator: with capacity 8 and length 5, room is 2. A full
    // buffer gives room 0, so later pieces vanish silently while parsing goes on.
    int room = o->capacity - 1 - o->length;
    if (n > room)
        n = room;
    if (n > 0) {
        memcpy(o->out + o->length, s, (size_t)n);
        o->length += n;
    }
}

// Pads a piece to the width, on the left unless '-' was given.
static void put_padded(FormatOut* o, const char* s, int n, int width, bool left)
{
    static const char blanks[] = "                                ";
    // Blanks go out in blocks of up to 32: a pad of 70 is written as 32, 32 and 6.
    int pad = width > n ? width - n : 0;
    if (!left)
        for (; pad > 0; pad -= 32)
            put_bytes(o, blanks, pad < 32 ? pad : 32);
    put_bytes(o, s, n);
    if (left)
        for (; pad > 0; pad -= 32)
            put_bytes(o, blanks, pad < 32 ? pad : 32);
}

static int read_number(const char** p)
{
    int v = 0;
    while (**p >= '0' && **p <= '9') {
        // Accumulation stops at the limit so that a long digit run cannot overflow, yet the
        // remaining digits are still consumed. The last step may overshoot, hence the clamp on
        // return.
        if (v < ZK_FORMAT_MAX_WIDTH)
            v = v * 10 + (**p - '0');
        (*p)++;
    }
    return v > ZK_FORMAT_MAX_WIDTH ? ZK_FORMAT_MAX_WIDTH : v;
}

// Returns the bytes stored, without the terminator; unlike snprintf, it does not report the length
// that truncated output would have needed.
int zk_format(char* out, int capacity, const char* format, const ZkArg* args, int count)
{
    if (!out || capacity <= 0)
        return 0;
    FormatOut o = { out, capacity, 0 };
    int next = 0;
    const char* p = format ? format : "";
    while (*p) {
        if (*p != '%') {
            const char* q = p;
            while (*q && *q != '%')
                q++;
            put_bytes(&o, p, (int)(q - p));
            p = q;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            put_bytes(&o, "%", 1);
            p++;
            continue;
        }
        char flags[8];
        int nflags = 0;
        // strchr also matches the terminating zero, so the test of *p keeps the scan from running
        // past the end of the format. Repeated flags are stored once.
        while (*p && strchr("-+ #0", *p)) {
            if (nflags < 6 && !memchr(flags, *p, (size_t)nflags))
                flags[nflags++] = *p;
            p++;
        }
        flags[nflags] = 0;
        int width = 0, precision = -1;
        if (*p == '*')
            p++;  // no argument is taken for a width
        else
            width = read_number(&p);
        if (*p == '.') {
            p++;
            if (*p == '*')
                p++, precision = 0;
            else
                precision = read_number(&p);
        }
        bool wide = false;
        for (;;) {
            if (*p == 'l' && p[1] == 'l') { wide = true; p += 2; }
            else if (*p == 'I' && p[1] == '6' && p[2] == '4') { wide = true; p += 3; }
            else if (*p == 'I' && p[1] == '3' && p[2] == '2') { p += 3; }
            else if (*p == 'j' || *p == 'q') { wide = true; p++; }
            else if (*p && strchr("hlLztI", *p)) p++;
            else break;
        }
        char conv = *p;
        if (!conv) {
            put_bytes(&o, start, (int)(p - start));
            break;
        }
        p++;
        // Consumes no argument and stores nothing through one.
        if (conv == 'n')
            continue;
        // An unknown conversion is copied as written and takes no argument, so later conversions
        // keep their places.
        if (!strchr("diuxXocsfFeEgGaAp", conv)) {
            put_bytes(&o, start, (int)(p - start));
            continue;
        }
        if (next >= count)
            continue;
        const ZkArg* a = &args[next++];
        bool left = strchr(flags, '-') != NULL;
        char conv_format[32];
        char piece[640];
        int n = 0;
        if (a->kind == ZK_ARG_TEXT && conv != 's') {
            // A text where a number was asked for: show the text.
            put_padded(&o, a->text, (int)strlen(a->text), width, left);
            continue;
        }
        switch (conv) {
        case 's':
            if (a->kind == ZK_ARG_TEXT) {
                // strlen runs before the precision is applied, so the text must be terminated even
                // when a precision is given.
                int len = (int)strlen(a->text);
                if (precision >= 0 && len > precision)
                    len = precision;
                put_padded(&o, a->text, len, width, left);
                continue;
            }
            // A number under %s prints as a decimal integer, a real losing its fraction; flags and
            // width hold, the precision is ignored.
            snprintf(conv_format, sizeof conv_format, "%%%s%dlld", flags, width);
            n = snprintf(piece, sizeof piece, conv_format, a->kind == ZK_ARG_REAL ? (long long)a->real
                                                                           : (long long)a->value);
            break;
        case 'c': {
            char c = (char)(a->kind == ZK_ARG_REAL ? (int)a->real : (int)a->value);
            put_padded(&o, &c, 1, width, left);
            continue;
        }
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
            double d = a->kind == ZK_ARG_REAL ? a->real : (double)a->value;
            if (precision >= 0)
                snprintf(conv_format, sizeof conv_format, "%%%s%d.%d%c", flags, width, precision, conv);
            else
                snprintf(conv_format, sizeof conv_format, "%%%s%d%c", flags, width, conv);
            n = snprintf(piece, sizeof piece, conv_format, d);
            break;
        }
        default: {
            int64_t v = a->kind == ZK_ARG_REAL ? (int64_t)a->real : a->value;
            // ll is always put in the rebuilt format, so the argument must be a long long whatever
            // the size modifier was; p becomes uppercase hex.
            char c = conv == 'i' ? 'd' : conv == 'p' ? 'X' : conv;
            if (precision >= 0)
                snprintf(conv_format, sizeof conv_format, "%%%s%d.%dll%c", flags, width, precision, c);
            else
                snprintf(conv_format, sizeof conv_format, "%%%s%dll%c", flags, width, c);
            long long w;
            // Narrow values are cut to 32 bits, then widened by signedness: -1 gives -1 under %d
            // but ffffffff under %x.
            if (wide || conv == 'p')
                w = (long long)v;
            else if (c == 'd')
                w = (long long)(int32_t)v;
            else
                w = (long long)(uint32_t)v;
            n = snprintf(piece, sizeof piece, conv_format, w);
            break;
        }
        }
        // snprintf returns the untruncated length, which can exceed piece; without this clamp the
        // copy would read beyond it. A negative result appends nothing.
        if (n > (int)sizeof piece - 1)
            n = (int)sizeof piece - 1;
        if (n > 0)
            put_bytes(&o, piece, n);
    }
    out[o.length] = 0;
    return o.length;
}
