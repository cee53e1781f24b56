// Data layouts and tables as users write them: structs of odd sizes passed and
// returned by value (also through varargs), anonymous members, flexible array
// members, designated initialisers over nested arrays, compound literals at file
// and block scope, multi-dimensional arrays walked by pointers, unions for type
// punning, integer promotions, switch on 64-bit values with fall-through, goto
// into and out of loops, and the string and formatting functions of the library.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdbool.h>
#include <ctype.h>

// Runs a series of independent checks on data layout and control flow and prints their results.
// main builds small structs with the make functions, sends them by value through mix7 and
// sum_structs, and then works through unions, a heap list, menu tables and compound literals.
// After that it calls the grid, switch, goto, promotion and string checks. The printed values
// depend on the field order and sizes declared here, so a layout change alters the output.
typedef struct { char c[3]; } S3;
typedef struct { char c[5]; } S5;
typedef struct { short s[3]; char tail; } S7;
typedef struct { int a; float f; int b; } S12;
typedef struct { double d; int i; } S16;
typedef struct { long long a, b, c; } S24;

_Static_assert(sizeof(S3) == 3, "S3");
// Three shorts take 6 bytes and the char one more; a padding byte then rounds the size up to the
// alignment of short.
_Static_assert(sizeof(S7) == 8, "S7");
_Static_assert(sizeof(S24) == 24, "S24");

static S3 make3(int k) { S3 s = { { (char)('a' + k), (char)('b' + k), (char)('c' + k) } }; return s; }
static S5 make5(int k) { S5 s; for (int i = 0; i < 5; i++) s.c[i] = (char)('0' + k + i); return s; }
static S7 make7(int k) { return (S7){ { (short)k, (short)(k * 2), (short)-k }, 'z' }; }
static S12 make12(int k) { return (S12){ .a = k, .f = k / 4.0f, .b = -k }; }
static S16 make16(int k) { return (S16){ k * 1.5, k }; }
static S24 make24(long long k) { return (S24){ k, k << 20, -k }; }

// Each argument supplies at least one field to the result, so a struct passed wrongly shows in the
// output. For main's values s[0] is 3 + 'b' + '6' = 3 + 98 + 54 = 155, s[1] is 6 + 5 - 5 + 10 =
// 16, s[2] is -3 + 6 + 9 + 7 - 7 = 12, and the tail is 'd'.
static S7 mix7(S3 a, S5 b, S7 c, S12 d, S16 e, S24 f)
{
    S7 r = c;
    r.s[0] += (short)(a.c[0] + b.c[4]);
    r.s[1] += (short)(d.a + d.b + (int)(d.f * 8));
    r.s[2] += (short)(e.i + (int)e.d + (int)(f.b >> 20) + (int)f.c);
    r.tail = a.c[2];
    return r;
}

// The arguments must come in the repeating order S3, S12, S24, S7, because the position alone
// selects the type that va_arg reads. A caller that breaks this order has undefined behaviour.
static long long sum_structs(int n, ...)
{
    va_list ap;
    long long total = 0;
    va_start(ap, n);
    for (int i = 0; i < n; i++) {
        switch (i % 4) {
        case 0: { S3 s = va_arg(ap, S3); total += s.c[0] + s.c[1] + s.c[2]; break; }
        // Scaling by 100 keeps the fraction of f in the integer total: 1.25 adds 125.
        case 1: { S12 s = va_arg(ap, S12); total += s.a + s.b + (long long)(s.f * 100); break; }
        case 2: { S24 s = va_arg(ap, S24); total += s.a + s.b + s.c; break; }
        case 3: { S7 s = va_arg(ap, S7); total += s.s[0] + s.s[1] + s.s[2] + s.tail; break; }
        }
    }
    va_end(ap);
    return total;
}

typedef struct {
    int kind;
    // The anonymous members share storage, so x, w and raw are reached directly on Shape and
    // overlap. kind tells main which view to read. The long long aligns the union to 8, which puts
    // it at offset 8, color at 16, and makes the whole 24 bytes.
    union {
        struct { int x, y; };
        struct { float w, h; };
        long long raw;
    };
    struct { unsigned char r, g, b, a; } color;
    _Static_assert(sizeof(long long) == 8, "raw");
} Shape;

typedef struct {
    unsigned short count;
    unsigned short cap;
    // The flexible array adds nothing to sizeof(IntList), which stays 4; the allocation has to add
    // room for the items.
    int items[];
} IntList;

// Returns an empty list with room for cap items, which the caller must free. The items start
// uninitialised, so only those below count may be read.
static IntList *list_new(unsigned short cap)
{
    IntList *l = malloc(sizeof(IntList) + cap * sizeof(int));
    l->count = 0;
    l->cap = cap;
    return l;
}

struct Menu {
    const char *title;
    struct { const char *label; int key; int (*action)(int); } items[4];
    int count;
};

static int act_double(int v) { return v * 2; }
static int act_negate(int v) { return -v; }
static int act_square(int v) { return v * v; }

// The designators are out of order on purpose for the reader of the table: [1] is written before
// [0]. In "math", items[1] is not named and is therefore zeroed, yet count is 3, so a loop over
// the items must test action for null before calling it.
static const struct Menu menus[] = {
    [1] = { .title = "math", .items = { [2] = { "square", 's', act_square }, [0] = { "double", 'd', act_double } },
            .count = 3 },
    [0] = { "sign", { { "negate", 'n', act_negate } }, 1 },
};

// Compound literals at file scope have static storage, so these pointers stay valid for the whole
// run.
static int *const file_literal = (int[]){ 10, 20, 30, 40 };
static const char *const *names_literal = (const char *[]){ "alpha", "beta", "gamma", NULL };

// The row length is fixed at 4, so n must not exceed 4 or m[i][i] would leave its row.
static int matrix_trace(int n, const int (*m)[4])
{
    int t = 0;
    for (int i = 0; i < n; i++)
        t += m[i][i];
    return t;
}

static void grid_walk(void)
{
    int cube[3][4][5];
    int *flat = &cube[0][0][0];
    for (int i = 0; i < 3 * 4 * 5; i++)
        flat[i] = i * 7 % 11;
    // A pointer to a row of 5 ints: adding 1 moves by 20 bytes, so the outer loop below covers the
    // 4 rows of cube[1] and the inner one the ints of a row.
    int (*plane)[5] = cube[1];
    long sum = 0;
    for (int (*row)[5] = plane; row < plane + 4; row++)
        for (int *p = *row; p != *row + 5; p++)
            sum += *p;
    // The int subtraction counts ints, 2 * 20 + 5 = 45, while cube[2] - cube[0] counts rows of 5
    // and gives 8.
    printf("cube: %d %d %d sum plane1 %ld, distance %d %d\n", cube[2][3][4], *(*(*(cube + 1) + 2) + 3),
           (&cube[2][0][0])[7], sum, (int)(&cube[2][1][0] - &cube[0][0][0]), (int)(cube[2] - cube[0]));
    printf("sizes %u %u %u\n", (unsigned)sizeof cube, (unsigned)sizeof cube[1], (unsigned)sizeof *cube[1]);
    // After [1] = 2 the plain 9 goes to the next element, so m[1][2] is 9. The diagonal is 1, 2,
    // 3, 4 and the trace 10.
    int m[4][4] = { [0][0] = 1, [1] = { [1] = 2, 9 }, [2][2] = 3, [3] = { 0, 0, 0, 4 } };
    printf("trace %d, m[1][2] %d\n", matrix_trace(4, (const int (*)[4])m), m[1][2]);
}

static const char *classify64(long long v)
{
    switch (v) {
    case -1LL:
        return "minus one";
    case 0:
    case 1:
        return "bit";
    // The low 32 bits of this label are zero, so a switch that compared only those would confuse
    // it with case 0.
    case 0x100000000LL:
        return "2^32";
    case 0x7FFFFFFFFFFFFFFFLL:
        return "max";
    case (long long)0x8000000000000000ULL:
        return "min";
    default:
        if (v > 0 && v < 10)
            return "digit";
        return "other";
    }
}

// Only case 5 breaks, so 7 collects 64 + 32 + 16 = 112, and 4 runs through to default for 8 + 2 +
// 1 = 11. The mask makes 8 behave like 0, which gives 1.
static int fallthrough(int n)
{
    int r = 0;
    switch (n & 7) {
    case 7: r += 64;
    case 6: r += 32;
    case 5: r += 16;
        break;
    case 4: r += 8;
    case 3:
    case 2: r += 2;
    default: r += 1;
    }
    return r;
}

// Packs the index and the number of comparisons into one value. Finding 15 at index 2 takes 3
// steps and gives 203; a miss over 6 items gives -100 + 6 = -94; an empty array gives -100.
static int goto_search(const int *a, int n, int want)
{
    int i = 0, found = -1, steps = 0;
    if (n <= 0)
        goto out;
    // Entering at check tests element 0 before the first increment; the test of n above has to
    // come first, since check reads a[i] without a bound test.
    goto check;
loop:
    i++;
    if (i >= n)
        goto out;
check:
    steps++;
    if (a[i] != want)
        goto loop;
    found = i;
out:
    return found * 100 + steps;
}

static void promotions(void)
{
    unsigned char uc = 200, uc2 = 100;
    signed char sc = -100;
    unsigned short us = 65535;
    short ss = -32768;
    // Both operands promote to int, so the sum is 300; only the cast back wraps it to 300 - 256 =
    // 44.
    printf("uc+uc2=%d uc*uc2=%d (unsigned char)(uc+uc2)=%d\n", uc + uc2, uc * uc2, (unsigned char)(uc + uc2));
    printf("sc*sc=%d sc>>2=%d (unsigned)sc=%u\n", sc * sc, sc >> 2, (unsigned)sc);
    printf("us+1=%d us*us=%u ss-1=%d -ss=%d\n", us + 1, (unsigned)(us * us), ss - 1, -ss);
    printf("~uc=%d !uc=%d uc<<24=%d sizeof(uc+uc)=%u\n", ~uc, !uc, (int)((unsigned)uc << 24), (unsigned)sizeof(uc + uc));
    // Conversion to bool tests for nonzero and does not truncate, so 0.5 becomes true. In b + b
    // the bools promote to int and give 2.
    bool b = 5, b2 = 0.5, b3 = NULL;
    printf("bool %d %d %d %d\n", b, b2, b3, b + b);
    int i = -1;
    unsigned u = 1;
    // In the first comparison -1 converts to the largest unsigned value, so the result is 0. The
    // other two compare in signed types that hold both values and give 1.
    printf("compare %d %d %d\n", i < u, i < (int)u, (long long)i < u);
    // A float has 24 bits of precision, so 16777217 is stored as 16777216.
    float f = 16777217.0f;
    double d = 0.1 + 0.2;
    printf("float %.1f %d %d %.17f\n", f, (int)f, d == 0.3, d);
    union { float f; uint32_t u; } pun = { .f = -2.5f };
    union { double d; uint64_t u; } pun2 = { .d = 1.0 / 3 };
    printf("pun %08x %016llx\n", pun.u, (unsigned long long)pun2.u);
    printf("conv %d %u %d %lld\n", (int)-3.99, (unsigned)3.99, (int)(char)300, (long long)-1e18);
    int x = 10;
    // The comma operator evaluates left to right and keeps the last value: x goes 10, 11, 16, the
    // product is dropped, and y is 16.
    int y = (x++, x * 2, x += 5, x);
    printf("comma %d %d ternary %s %d\n", x, y, x > 15 ? "big" : "small", (x & 1 ? 3 : 4.5) > 4);
}

static void strings(void)
{
    char buf[128];
    // This must be an array and not a pointer to a literal, because strtok writes terminators into
    // it. Runs of separators count as one, so no empty tokens appear.
    char text[] = "one, two;three  four,,five";
    int n = 0;
    for (char *t = strtok(text, " ,;"); t; t = strtok(NULL, " ,;"))
        n += sprintf(buf + n, "[%s]", t);
    printf("%s %d\n", buf, n);
    snprintf(buf, sizeof buf, "%5s|%-5s|%.2s|%*.*s|%c%c", "ab", "cd", "efgh", 6, 3, "ijklmn", 'o', 'p');
    printf("%s\n", buf);
    snprintf(buf, sizeof buf, "%#x %#o %+d % d %05d %-6d| %x %X %o", 255, 8, 5, 7, -42, 13, 3054u, 3054u, 511u);
    printf("%s\n", buf);
    // The return value is the full length, 14, although only 7 characters and the terminator fit.
    int w = snprintf(buf, 8, "%s", "truncated text");
    printf("%s %d %u\n", buf, w, (unsigned)strlen(buf));
    char dst[16];
    memset(dst, 'x', sizeof dst);
    // strncpy pads with zeros up to its count: dst[3] to dst[5] become 0, and dst[6] keeps its
    // 'x'.
    strncpy(dst, "abc", 6);
    printf("strncpy %d %d %d %c\n", dst[3], dst[5], dst[6] == 'x', dst[7]);
    printf("strchr %s strrchr %s strstr %s strpbrk %s\n", strchr("hello", 'l'), strrchr("hello", 'l'),
           strstr("haystack needle", "need"), strpbrk("abc;def", ";,"));
    printf("span %u %u cmp %d %d %d\n", (unsigned)strspn("aaabbc", "ab"), (unsigned)strcspn("abc;d", ";"),
           strcmp("abc", "abd") < 0, strncmp("abcX", "abcY", 3), memcmp("\x01\xff", "\x01\x01", 2) > 0);
    // Leading blanks and the sign are accepted, base 16 allows the 0x prefix, and parsing stops at
    // 'z', which gives -31.
    long v = strtol("  -0x1fz", NULL, 16);
    char *end;
    unsigned long long big = strtoull("18446744073709551615rest", &end, 10);
    printf("strtol %ld strtoull %llu rest %s atoi %d %d\n", v, big, end, atoi("42abc"), atoi("-7"));
    int up = 0, dig = 0, sp = 0;
    for (const char *p = "Hello World 2024!\t"; *p; p++) {
        // The ctype functions may return any nonzero value for true, so the comparison turns it
        // into 1 before adding.
        up += isupper((unsigned char)*p) != 0;
        dig += isdigit((unsigned char)*p) != 0;
        sp += isspace((unsigned char)*p) != 0;
    }
    printf("ctype %d %d %d %c %c\n", up, dig, sp, toupper('q'), tolower('Q'));
    char rev[] = "palindrome";
    for (char *a = rev, *b = rev + strlen(rev) - 1; a < b; a++, b--) {
        char t = *a;
        *a = *b;
        *b = t;
    }
    printf("reversed %s\n", rev);
}

int main(void)
{
    S3 a = make3(1);
    S5 b = make5(2);
    S7 c = make7(3);
    S12 d = make12(5);
    S16 e = make16(6);
    S24 f = make24(7);
    _Static_assert(sizeof(S12) == 12 && sizeof(S16) == 16, "S12 S16");
    S7 r = mix7(a, b, c, d, e, f);
    printf("mix %d %d %d %c\n", r.s[0], r.s[1], r.s[2], r.tail);
    printf("structs %lld\n", sum_structs(8, make3(0), make12(4), make24(-3), make7(9), a, d, f, c));
    S24 copies[3] = { make24(1), make24(2) };
    // This copy must precede the next line, which overwrites copies[0]; copies[2].a therefore
    // stays 1.
    copies[2] = copies[0];
    copies[0] = make24(copies[1].b);
    printf("copies %lld %lld %lld\n", copies[0].b, copies[1].c, copies[2].a);

    Shape shapes[] = {
        { .kind = 1, .x = 3, .y = -4, .color = { 255, 128, 0, 255 } },
        { .kind = 2, .w = 1.5f, .h = 2.25f },
        { .kind = 3, .raw = 0x0102030405060708LL, .color.g = 7 },
    };
    for (int i = 0; i < 3; i++) {
        Shape *s = &shapes[i];
        if (s->kind == 1)
            printf("point %d %d rgba %u %u %u %u\n", s->x, s->y, s->color.r, s->color.g, s->color.b, s->color.a);
        else if (s->kind == 2)
            printf("box %.2f x %.2f area %.4f\n", s->w, s->h, s->w * s->h);
        else
            printf("raw %llx low %x g %u\n", (unsigned long long)s->raw, (unsigned)s->x, s->color.g);
    }
    printf("shape size %u\n", (unsigned)sizeof(Shape));

    IntList *l = list_new(10);
    for (int i = 0; i < l->cap; i++)
        l->items[l->count++] = i * i - 5;
    int total = 0;
    for (int *p = l->items; p < l->items + l->count; p++)
        total += *p;
    printf("list %u items total %d last %d size %u\n", l->count, total, l->items[l->count - 1],
           (unsigned)sizeof(IntList));
    free(l);

    for (int m = 0; m < 2; m++) {
        printf("menu %s:", menus[m].title);
        for (int k = 0; k < menus[m].count; k++) {
            if (!menus[m].items[k].action) {
                printf(" (none)");
                continue;
            }
            printf(" %s/%c=%d", menus[m].items[k].label, menus[m].items[k].key, menus[m].items[k].action(k + 3));
        }
        printf("\n");
    }
    printf("literals %d %d", file_literal[2], file_literal[3] - file_literal[0]);
    for (const char *const *p = names_literal; *p; p++)
        printf(" %s", *p);
    int *local = (int[3]){ 1, 2 };
    // The literal has three elements but two values, so local[2] starts at 0 and becomes 0 + 2 +
    // 40 = 42.
    local[2] += local[1] + (int){ 40 };
    struct Menu const *mp = &(const struct Menu){ "temp", .count = 9 };
    printf(" %d %s %d\n", local[2], mp->title, mp->count);

    grid_walk();

    static const long long probes[] = { -1, 0, 1, 5, 0x100000000LL, 0x7FFFFFFFFFFFFFFFLL,
                                        (long long)0x8000000000000000ULL, 12 };
    for (unsigned i = 0; i < sizeof probes / sizeof *probes; i++)
        printf("%s%s", i ? ", " : "classify: ", classify64(probes[i]));
    printf("\nfallthrough:");
    for (int i = 0; i < 9; i++)
        printf(" %d", fallthrough(i));
    int arr[] = { 4, 8, 15, 16, 23, 42 };
    printf("\ngoto %d %d %d\n", goto_search(arr, 6, 15), goto_search(arr, 6, 99), goto_search(arr, 0, 4));

    promotions();
    strings();
    return 0;
}
