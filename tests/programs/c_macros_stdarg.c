// Preprocessor and library use as users write them: stringizing and pasting, variadic
// macros with and without arguments, X-macro tables, macros that expand to other
// macros' names, a printf-like formatter of its own over stdarg with every promoted
// type, va_copy, setjmp/longjmp out of deep recursion, qsort/bsearch on several keys,
// and 64-bit arithmetic at the edges of its range.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <stdarg.h>
#include <setjmp.h>
#include <stdint.h>
#include <limits.h>
#include <inttypes.h>

// Exercises preprocessor tricks, variadic functions, non-local jumps, sorting with several
// comparators and 64-bit arithmetic, printing each result so the output can be compared. The
// function-like macros are used mainly by macros(), while SHOW serves arith64(). my_printf runs
// format and the library's vsnprintf over the same arguments and prints whether they agree. main
// calls the groups in turn, and some output depends on the position of lines in the source through
// __LINE__.
#define STR_(x) #x
// The extra step lets the argument expand before # sees it: STR(VERSION_MAJOR) gives "2", where
// STR_ would give "VERSION_MAJOR".
#define STR(x) STR_(x)
#define CAT_(a, b) a##b
// Same two steps for ##, without which UNIQUE would paste the word __LINE__ instead of its number.
#define CAT(a, b) CAT_(a, b)
#define CAT3(a, b, c) CAT(CAT(a, b), c)
#define VERSION_MAJOR 2
#define VERSION_MINOR 14
#define VERSION STR(VERSION_MAJOR) "." STR(VERSION_MINOR)
#define UNIQUE(name) CAT(name, __LINE__)
#define COUNT_ARGS(...) COUNT_ARGS_(__VA_ARGS__, 8, 7, 6, 5, 4, 3, 2, 1, 0)
// The arguments push the falling numbers to the right, and n picks the ninth item. With x, y the
// eight names before it take x, y, 8, 7, 6, 5, 4, 3, leaving n = 2. It holds for one to eight
// arguments.
#define COUNT_ARGS_(a1, a2, a3, a4, a5, a6, a7, a8, n, ...) n
// The comma before __VA_ARGS__ calls for at least one argument after fmt. LOG0 takes the format as
// part of the list and so works without any.
#define LOG(fmt, ...) printf("[%s:%d] " fmt "\n", "log", __LINE__, __VA_ARGS__)
#define LOG0(...) printf("[plain] " __VA_ARGS__)
#define SQUARE(x) ((x) * (x))
#define MAX(a, b) ((a) > (b) ? (a) : (b))
// The do/while wrapper makes the block a single statement, so it can stand before a semicolon in
// an unbraced if.
#define SWAP(T, a, b) do { T tmp_ = (a); (a) = (b); (b) = tmp_; } while (0)
#define EMPTY
// EMPTY separates the macro name from the parenthesis after it, so the call is not made in the
// first pass. In EXPAND(DEFER(PLUS_ONE)(9)) the second scan by EXPAND completes it, giving 10.
#define DEFER(m) m EMPTY
#define APPLY(m, ...) m(__VA_ARGS__)
#define EXPAND(x) x
#define PLUS_ONE(x) (x + 1)
#define HEXLIT(d) 0x##d
#define WIDE(s) L##s
#define SHOW(expr) printf("%-28s = %lld\n", #expr, (long long)(expr))

// One list feeds both the enum and the table below, which keeps the row order equal to the enum
// values. A new colour is added here alone.
#define COLORS(X) \
    X(RED, 0xFF0000, "warm") \
    X(GREEN, 0x00FF00, "cool") \
    X(BLUE, 0x0000FF, "cool") \
    X(AMBER, 0xFFBF00, "warm")

#define AS_ENUM(n, v, k) COLOR_##n,
#define AS_ROW(n, v, k) { #n, v, k, sizeof(#n) - 1 },
// COLOR_COUNT comes after the list and so equals the number of rows, 4.
enum Color { COLORS(AS_ENUM) COLOR_COUNT };
static const struct ColorRow { const char *name; unsigned value; const char *kind; size_t len; } color_rows[] = {
    COLORS(AS_ROW)
};

// The variable's name ends in the number of the line it stands on. macros() refers to it as
// counter_53, so adding or removing lines above breaks the build unless that name follows.
static int UNIQUE(counter_) = 5;

// A formatter of its own: %d %u %x %ld %lld %s %c %f %p-free, %% and %*d widths.
static int format(char *out, size_t cap, const char *fmt, va_list ap)
{
    size_t n = 0;
// n counts on past the end while storing stops one byte short of cap, leaving room for the
// terminator.
#define PUT(ch) do { if (n + 1 < cap) out[n] = (char)(ch); n++; } while (0)
    for (const char *p = fmt; *p; p++) {
        if (*p != '%') {
            PUT(*p);
            continue;
        }
        p++;
        int width = 0, longs = 0;
        if (*p == '*') {
            width = va_arg(ap, int);
            p++;
        }
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (*p++ - '0');
        while (*p == 'l') {
            longs++;
            p++;
        }
        char buf[64];
        int len = 0;
        switch (*p) {
        case 'd': {
            long long v = longs >= 2 ? va_arg(ap, long long) : longs == 1 ? va_arg(ap, long) : va_arg(ap, int);
            // Negating in unsigned arithmetic avoids the overflow that -v has for LLONG_MIN; the
            // result is 9223372036854775808.
            unsigned long long u = v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
            // Digits come out lowest first, so buf holds the number backwards and the loop at the
            // end prints it in reverse. do/while makes 0 yield one digit.
            do
                buf[len++] = (char)('0' + u % 10);
            while (u /= 10);
            if (v < 0)
                buf[len++] = '-';
            break;
        }
        case 'u':
        case 'x': {
            unsigned long long u = longs >= 2 ? va_arg(ap, unsigned long long)
                                   : longs == 1 ? va_arg(ap, unsigned long) : va_arg(ap, unsigned);
            unsigned base = *p == 'x' ? 16 : 10;
            do
                buf[len++] = "0123456789abcdef"[u % base];
            while (u /= base);
            break;
        }
        case 'c':
            // A char passed through ... arrives promoted to int, so int is the type to fetch.
            buf[len++] = (char)va_arg(ap, int);
            break;
        case 's': {
            const char *s = va_arg(ap, const char *);
            size_t sl = strlen(s);
            // Strings bypass buf, whose 64 bytes could be too few, and do their own padding;
            // continue then skips the shared output code.
            for (int k = (int)sl; k < width; k++)
                PUT(' ');
            for (size_t k = 0; k < sl; k++)
                PUT(s[k]);
            continue;
        }
        case 'f': {
            double d = va_arg(ap, double);
            int neg = d < 0;
            if (neg)
                d = -d;
            long long whole = (long long)d;
            int frac = (int)((d - (double)whole) * 1000 + 0.5);
            // Rounding can carry into the whole part: 1.9996 gives 1 and 1000, which becomes
            // 2.000.
            if (frac == 1000) {
                whole++;
                frac = 0;
            }
            // Always three digits, so a fraction of 5 thousandths is written as 005.
            for (int k = 0; k < 3; k++, frac /= 10)
                buf[len++] = (char)('0' + frac % 10);
            buf[len++] = '.';
            do
                buf[len++] = (char)('0' + whole % 10);
            while (whole /= 10);
            if (neg)
                buf[len++] = '-';
            break;
        }
        case '%':
            buf[len++] = '%';
            break;
        default:
            buf[len++] = '?';
        }
        for (int k = len; k < width; k++)
            PUT(' ');
        while (len)
            PUT(buf[--len]);
    }
    if (cap)
        out[n < cap ? n : cap - 1] = 0;
    return (int)n;
#undef PUT
}

static int my_printf(const char *fmt, ...)
{
    char buf[256], again[256];
    va_list ap, copy;
    va_start(ap, fmt);
    // The copy has to be made before format consumes ap, since afterwards ap can no longer be used
    // for a second pass.
    va_copy(copy, ap);
    int n = format(buf, sizeof buf, fmt, ap);
    int m = vsnprintf(again, sizeof again, fmt, copy);
    va_end(copy);
    va_end(ap);
    printf("%s|%s|%d %d\n", buf, strcmp(buf, again) == 0 ? "same" : again, n, m);
    return n;
}

// Arguments must be doubles; an int such as 1 would be fetched with the wrong type. A count of 0
// returns 0 instead of dividing.
static double average(int count, ...)
{
    va_list ap;
    double sum = 0;
    va_start(ap, count);
    for (int i = 0; i < count; i++)
        sum += va_arg(ap, double);
    va_end(ap);
    return count ? sum / count : 0;
}

typedef struct { int x, y; } Pt;

// kinds describes the arguments one letter each, in order. For the call in main the parts are -3,
// -300, 7, 5000000000, 27 (27.5 cut off), 405 and 1000, together 5000001136.
static long long sum_mixed(const char *kinds, ...)
{
    va_list ap;
    long long total = 0;
    va_start(ap, kinds);
    for (const char *k = kinds; *k; k++) {
        switch (*k) {
        case 'c': total += (signed char)va_arg(ap, int); break;
        case 's': total += (short)va_arg(ap, int); break;
        case 'i': total += va_arg(ap, int); break;
        case 'l': total += va_arg(ap, long long); break;
        case 'f': total += (long long)(va_arg(ap, double) * 10); break;
        case 'p': { Pt p = va_arg(ap, Pt); total += p.x * 100 + p.y; break; }
        case 'q': total += *va_arg(ap, int *); break;
        }
    }
    va_end(ap);
    return total;
}

static jmp_buf escape;
static int depth_reached;

// Leaves through longjmp at the limit, so the additions waiting in the outer calls never run. With
// limit 25 the value passed is 251. The + 1 keeps it nonzero even at depth 0, as main takes 0 for
// the direct return from setjmp.
static int dive(int depth, int limit)
{
    volatile int local = depth * 3;
    depth_reached = depth;
    if (depth == limit)
        longjmp(escape, depth * 10 + 1);
    return dive(depth + 1, limit) + local;
}

typedef struct {
    char name[12];
    int age;
    double score;
} Person;

static int by_age(const void *a, const void *b)
{
    const Person *x = a, *y = b;
    // Gives -1, 0 or 1 without a subtraction of ages that could overflow.
    return (x->age > y->age) - (x->age < y->age);
}

static int by_name(const void *a, const void *b) { return strcmp(((const Person *)a)->name, ((const Person *)b)->name); }

static int by_score_desc(const void *a, const void *b)
{
    // The operands are swapped for descending order. The sign is tested rather than casting to
    // int, which would turn a difference of 0.5 into a tie. Equal scores fall back to the name, so
    // ana precedes ivo at 92.0.
    double d = ((const Person *)b)->score - ((const Person *)a)->score;
    return d > 0 ? 1 : d < 0 ? -1 : by_name(a, b);
}

static void print_people(const char *title, const Person *p, int n)
{
    printf("%s:", title);
    for (int i = 0; i < n; i++)
        printf(" %s/%d/%.1f", p[i].name, p[i].age, p[i].score);
    printf("\n");
}

static void arith64(void)
{
    int64_t big = INT64_MAX, small = INT64_MIN;
    uint64_t ubig = UINT64_MAX;
    SHOW(big / 3);
    SHOW(small / 7);
    SHOW(small % 7);
    SHOW(-7 / 2);
    SHOW(-7 % 2);
    SHOW(big >> 33);
    SHOW(small >> 33);
    SHOW((int64_t)(ubig >> 1));
    SHOW((int64_t)(ubig / 10));
    SHOW((int64_t)(ubig % 1000));
    // The product wraps to 2^64 - 3, and its low 32 bits are 4294967293.
    SHOW((uint32_t)(ubig * 3));
    SHOW((int32_t)0x80000000u);
    SHOW((int64_t)(int32_t)0xFFFFFFFFu);
    SHOW((int64_t)(uint32_t)-1);
    SHOW(1LL << 62);
    SHOW((int64_t)((uint64_t)1 << 63 >> 60));
    SHOW(0x123456789ABCDEFLL * 16 / 16);
    SHOW((int64_t)(double)(1LL << 53));
    // 2^53 + 1 has no double of its own and rounds back to 2^53.
    SHOW((int64_t)((double)(1LL << 53) + 1.0));
    SHOW((int64_t)(uint64_t)1e19 - (int64_t)9000000000000000000LL);
    SHOW((int64_t)(-2.9));
    SHOW((int64_t)(unsigned char)-1 + (signed char)-1);
    SHOW((short)40000);
    SHOW((unsigned short)-2);
    SHOW(sizeof(long long) * CHAR_BIT);
    // Against an unsigned 0, -1 converts to a huge value and the test is false, unless the signed
    // type is wide enough to hold every unsigned int. The sum is thus 6 with a 64-bit long and 2
    // with a 32-bit one.
    SHOW((-1 < 0u) + 2 * (-1LL < 0u) + 4 * (-1L < 0u));
    uint64_t h = 14695981039346656037ULL;
    for (const char *s = "the quick brown fox"; *s; s++)
        h = (h ^ (unsigned char)*s) * 1099511628211ULL;
    printf("fnv %016" PRIx64 " %" PRIu64 " %" PRId64 "\n", h, h % 1000003, (int64_t)h);
    unsigned long long a = 0xDEADBEEFCAFEBABEULL, b = 0x0123456789ABCDEFULL;
    printf("ops %llx %llx %llx %llx %llx %llu\n", a & b, a | b, a ^ b, ~a, a + b, a / (b >> 20));
    int shift = 37;
    // The unsigned right shift fills with zeros. The signed one starts from a negative value, as
    // the top bit of a is set, and commonly fills with ones.
    printf("shifts %llx %llx %lld\n", a << shift, a >> shift, (long long)a >> shift);
}

static void macros(void)
{
    printf("version %s, %s\n", VERSION, STR(CAT3(a, _, b)));
    printf("counts %d %d %d %d\n", COUNT_ARGS(x), COUNT_ARGS(x, y), COUNT_ARGS(1, 2, 3, 4, 5), COUNT_ARGS(a, (b, c)));
    LOG("%d + %d = %d", 2, 3, 2 + 3);
    LOG("%s", "one argument");
    LOG0("no arguments at all\n");
    LOG0("%s %s\n", "two", "words");
    int i = 3, j = 4;
    // i++ is evaluated once here because 3 > 4 is false, leaving i at 4. Had it been the larger,
    // the macro would have evaluated it a second time.
    int m = MAX(i++, j);
    printf("square %d %d max %d i %d\n", SQUARE(i + 1), SQUARE(j) - SQUARE(i), m, i);
    SWAP(int, i, j);
    printf("swapped %d %d\n", i, j);
    printf("apply %d %d hex %d %d\n", APPLY(PLUS_ONE, 41), EXPAND(DEFER(PLUS_ONE)(9)), HEXLIT(ff), HEXLIT(10));
    printf("wide %d counter %d line %d\n", (int)sizeof(WIDE("ab")), counter_53, __LINE__);
    // Inner runs of spaces shrink to one and outer ones vanish. The last case calls STR_ directly,
    // so its argument is shown unexpanded.
    printf("stringize [%s] [%s] [%s] [%s]\n", STR(a + b), STR("q\"uote"), STR(  spaced   out  ),
           STR_(DEFER(PLUS_ONE)(9)));
    for (int c = 0; c < COLOR_COUNT; c++)
        printf("  %d %-6s %06X %s %u\n", c, color_rows[c].name, color_rows[c].value, color_rows[c].kind,
               (unsigned)color_rows[c].len);
#define TWICE(x) x x
    printf(TWICE("ab") "\n");
#undef TWICE
#ifdef TWICE
    printf("TWICE still defined\n");
#endif
#if defined(VERSION_MAJOR) && VERSION_MAJOR * 100 + VERSION_MINOR > 213 && !defined(NOPE)
    // Reached because 2 * 100 + 14 = 214 exceeds 213 and NOPE is not defined.
    printf("version check passes\n");
#elif VERSION_MAJOR > 1
    printf("elif taken\n");
#else
    printf("else taken\n");
#endif
}

int main(void)
{
    macros();
    my_printf("%d|%5d|%u|%x|%ld|%lld|%llu", -42, 17, 4000000000u, 0xBEEFu, -123456789L, LLONG_MIN, ULLONG_MAX);
    my_printf("[%s] [%*d] [%c%c] 100%%", "str", 6, -5, 'o', 'k');
    my_printf("%lx %llx %d", 0x7FFFFFFFL, 0x8000000000000000ULL, INT_MIN);
    printf("average %.4f %.4f %.1f\n", average(3, 1.0, 2.0, 4.5), average(1, -0.25), average(0));
    int q = 1000;
    printf("mixed %lld\n", sum_mixed("csilfpq", (char)-3, (short)-300, 7, 5000000000LL, 2.75, (Pt){ 4, 5 }, &q));

    // setjmp returns twice: first 0, then the value given to longjmp.
    int r = setjmp(escape);
    if (r == 0) {
        printf("diving\n");
        dive(0, 25);
        printf("not reached\n");
    } else {
        printf("escaped with %d at depth %d\n", r, depth_reached);
    }

    Person people[] = {
        { "mara", 31, 88.5 }, { "ivo", 25, 92.0 }, { "zed", 40, 75.3 }, { "ana", 25, 92.0 },
        { "lou", 19, 60.0 }, { "kai", 31, 81.0 }, { "bea", 52, 99.5 },
    };
    int n = (int)(sizeof people / sizeof people[0]);
    qsort(people, n, sizeof *people, by_name);
    print_people("by name", people, n);
    // by_name reads only the name, so the other fields can stay zero. The array must still be in
    // name order for the search, hence both lookups come before the next qsort.
    Person key = { "kai" };
    Person *hit = bsearch(&key, people, n, sizeof *people, by_name);
    printf("found %s at %d\n", hit ? hit->name : "-", hit ? (int)(hit - people) : -1);
    strcpy(key.name, "kay");
    printf("kay %s\n", bsearch(&key, people, n, sizeof *people, by_name) ? "found" : "missing");
    qsort(people, n, sizeof *people, by_score_desc);
    print_people("by score", people, n);
    // qsort promises no order among equal ages, so only the ages are printed.
    qsort(people, n, sizeof *people, by_age);
    printf("ages:");
    for (int k = 0; k < n; k++)
        printf(" %d", people[k].age);
    printf("\n");

    arith64();
    return 0;
}
