/* Functions that call nothing and keep nothing in their frame: they read
   their parameters of every width, keep them in registers through loops,
   store bytes and words through pointer parameters, use 64-bit arithmetic,
   switch tables and floating results, in every calling convention, called
   directly, through pointers and back from the C run-time. */
#include <stdlib.h>
#include <string.h>
#include "check.h"

#if defined(_WIN32) && !defined(_WIN64)
/* These expand to nothing outside 32-bit Windows, where the same functions then use the default
   convention. */
#define STDCALL __stdcall
#define FASTCALL __fastcall
#else
#define STDCALL
#define FASTCALL
#endif

struct Pair { int a, b; };
struct Big { int v[6]; };

static int none(void) { return 42; }
static int first(int a) { return a; }
static int third(int a, int b, int c) { return c - a + b; }
static int narrow(char c, short s, unsigned char u, unsigned short w) { return c * 1000 + s + u + w; }
static long long wide(long long a, long long b) { return a + b; }
/* a is sign-extended to 64 bits before the exclusive or, so a negative a would also flip the upper
   half of b. */
static long long wide_mix(int a, long long b, int c) { return (b ^ a) - c; }
/* n must stay within 0 to 63. The check moves bit 63 down by 40 to bit 23, across the boundary
   between the halves. */
static unsigned long long shifted(unsigned long long a, int n) { return a >> n; }
static long long product(long long a, long long b) { return a * b; }
static long long quotient(long long a, long long b) { return a / b; }
static int deref(const int* p, int i) { return p[i] * 2; }
static double dfirst(double d) { return d; }
static float fsecond(int a, float f) { (void)a; return f; }
static int pair_sum(struct Pair p) { return p.a * 10 + p.b; }
static int big_last(struct Big b) { return b.v[5] - b.v[0]; }
static int STDCALL std_diff(int a, int b) { return a - b; }
static int FASTCALL fast3(int a, int b, int c) { return a * 100 + b * 10 + c; }
static int FASTCALL fast_narrow(char a, short b) { return a * 10 + b; }
static void STDCALL std_store(int* out, int v) { *out = v + 1; }

/* Parameters read in loops: they live in registers loaded from the stack. */
static int sum_range(const int* a, int from, int to, int step)
{
    int s = 0;
    /* step must be positive or the loop does not advance. From 1 to 10 by 3 it reads elements 1, 4
       and 7: 1 + 5 + 6. */
    for (int i = from; i < to; i += step)
        s += a[i];
    return s;
}

static unsigned checksum(const unsigned char* p, unsigned n, unsigned seed, unsigned mul)
{
    unsigned h = seed;
    /* Unsigned arithmetic wraps, so overflow is well defined; with n = 0 the seed comes back
       unchanged. */
    for (unsigned i = 0; i < n; i++)
        h = h * mul + p[i];
    return h;
}

/* Bytes and halves written through pointers from values in registers. */
static void put_bytes(unsigned char* d, unsigned a, unsigned b, unsigned c, int n)
{
    /* d needs room for 4 * n bytes. The casts keep the low byte: 0x101 + 0x202 + 0x303 + 2 is
       0x608, stored as 8. */
    for (int i = 0; i < n; i++) {
        d[4 * i] = (unsigned char)a;
        d[4 * i + 1] = (unsigned char)b;
        d[4 * i + 2] = (unsigned char)c;
        d[4 * i + 3] = (unsigned char)(a + b + c + i);
    }
}

static void put_halves(unsigned short* d, unsigned a, unsigned b, int n)
{
    /* n has already dropped when the body runs, so b + n counts down: for n = 3 and b = 0x10 the
       second halves are 0x12, 0x11 and 0x10. d needs 2 * n elements. */
    while (n-- > 0) {
        *d++ = (unsigned short)a;
        *d++ = (unsigned short)(b + n);
    }
}

static void copy_big(struct Big* to, const struct Big* from) { *to = *from; }

static int classify(int k)
{
    /* The cases are dense from 0 to 6; values on either side, negative ones included, must reach
       the default. */
    switch (k) {
    case 0: return 10;
    case 1: return 11;
    case 2: return 12;
    case 3: return 13;
    case 4: return 14;
    case 5: return 15;
    case 6: return 16;
    default: return -1;
    }
}

static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
static int wide_less(long long a, long long b) { return a < b; }

/* Many values live at once: the generator runs out of registers. */
static int crowded(int a, int b, int c, int d, int e, int f)
{
    return (a + b) * (c + d) - (e + f) * (a - f) + (b ^ c) * (d | e) - (a & f) * (b + e);
}

static int by_value(const void* x, const void* y)
{
    int a = *(const int*)x, b = *(const int*)y;
    /* Comparing instead of subtracting gives -1, 0 or 1 without overflow for distant values. */
    return (a > b) - (a < b);
}

static struct Pair make_pair(int a, int b)
{
    /* The members are filled crosswise, so a result that merely passes the arguments through in
       order is noticed. */
    struct Pair p;
    p.a = b;
    p.b = a;
    return p;
}

/* The convention is part of the pointer type and must match the function's, or on 32-bit Windows
   caller and callee would disagree about where arguments are and who removes them. */
typedef int (*Fn3)(int, int, int);
typedef int(FASTCALL* Fast3)(int, int, int);
typedef int(STDCALL* Std2)(int, int);

int main(void)
{
    CHECK(none() == 42);
    CHECK(first(-7) == -7);
    CHECK(third(1, 2, 30) == 31);
    CHECK(narrow(-3, -300, 200, 60000) == -3000 - 300 + 200 + 60000);
    CHECK(wide(0x100000000LL, -1) == 0xFFFFFFFFLL);
    CHECK(wide_mix(5, 0x1234567800000000LL, 3) == (0x1234567800000000LL ^ 5) - 3);
    CHECK(shifted(0x8000000000000000ULL, 40) == 0x800000ULL);
    CHECK(product(123456789LL, -1000LL) == -123456789000LL);
    CHECK(quotient(-123456789000LL, 1000LL) == -123456789LL);
    int arr[10] = { 3, 1, 4, 1, 5, 9, 2, 6, 5, 3 };
    CHECK(deref(arr, 5) == 18);
    CHECK(dfirst(2.75) == 2.75);
    CHECK(fsecond(1, -0.5f) == -0.5f);
    struct Pair p = { 4, 7 };
    CHECK(pair_sum(p) == 47);
    struct Big b = { { 1, 2, 3, 4, 5, 16 } };
    CHECK(big_last(b) == 15);
    CHECK(std_diff(10, 3) == 7);
    CHECK(fast3(1, 2, 3) == 123);
    /* -2 * 10 + 300 is 280 only if the char is sign-extended when read. */
    CHECK(fast_narrow(-2, 300) == 280);
    int out = 0;
    std_store(&out, 41);
    CHECK(out == 42);
    CHECK(sum_range(arr, 1, 10, 3) == 1 + 5 + 6);
    CHECK(sum_range(arr, 0, 10, 1) == 39);
    unsigned char bytes[] = "leaf";
    CHECK(checksum(bytes, 4, 7, 31) == ((((7u * 31 + 'l') * 31 + 'e') * 31 + 'a') * 31 + 'f'));
    unsigned char d[16];
    /* The fill value marks bytes that must stay untouched: three rounds write 12 bytes, so d[12]
       still holds 0xEE. */
    memset(d, 0xEE, sizeof d);
    put_bytes(d, 0x101, 0x202, 0x303, 3);
    CHECK(d[0] == 1 && d[1] == 2 && d[2] == 3 && d[3] == 6);
    CHECK(d[8] == 1 && d[11] == 8 && d[12] == 0xEE);
    unsigned short h[8];
    memset(h, 0, sizeof h);
    put_halves(h, 0x12345, 0x10, 3);
    CHECK(h[0] == 0x2345 && h[1] == 0x12 && h[3] == 0x11 && h[5] == 0x10 && h[6] == 0);
    struct Big c;
    memset(&c, 0, sizeof c);
    copy_big(&c, &b);
    CHECK(memcmp(&c, &b, sizeof b) == 0);
    int s = 0;
    /* k runs from -1 to 8, so -1, 7 and 8 take the default and contribute the -3 in the expected
       sum. */
    for (int k = -1; k < 9; k++)
        s += classify(k);
    CHECK(s == 10 + 11 + 12 + 13 + 14 + 15 + 16 - 3);
    CHECK(clamp(-5, 0, 9) == 0 && clamp(5, 0, 9) == 5 && clamp(50, 0, 9) == 9);
    /* The low half of 0x100000000 is 0, so comparing low halves alone would get the last two
       wrong. */
    CHECK(wide_less(-1, 0) && !wide_less(0x100000000LL, 1) && wide_less(1, 0x100000000LL));
    CHECK(crowded(1, 2, 3, 4, 5, 6) == (3 * 7) - (11 * -5) + (1 * 5) - (0 * 7));
    /* The sort changes arr in place, so it must stay after the checks that rely on the original
       order. */
    qsort(arr, 10, sizeof arr[0], by_value);
    CHECK(arr[0] == 1 && arr[1] == 1 && arr[9] == 9 && arr[5] == 4);
    struct Pair m = make_pair(1, 2);
    CHECK(m.a == 2 && m.b == 1);
    Fn3 f = third;
    Fast3 g = fast3;
    Std2 t = std_diff;
    CHECK(f(1, 1, 1) == 1 && g(9, 8, 7) == 987 && t(1, 2) == -1);
    printf("leaf functions: %d failures\n", failures);
    /* The exit status does not reflect the count; only the printed line does. */
    return 0;
}
