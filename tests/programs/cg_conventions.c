/* Calls in every convention: cdecl, stdcall and fastcall functions, called
   in loops and nested in one another's arguments, callbacks from the C run-time (qsort,
   bsearch), structures by value and as results, variadic calls, and the
   64-bit multiplication, division, remainder and shifts at their edges. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check_values.h"

static int __stdcall std3(int a, int b, int c) { return a * 100 + b * 10 + c; }
static int __fastcall fast1(int a) { return a + 1; }
static int __fastcall fast2(int a, int b) { return a - b; }
/* On 32-bit x86, fastcall carries the first two of these in ecx and edx and the rest on the stack.
   The decimal weights make a swap of distinct digits visible, as 1, 2, 3, 4 gives 1234. */
static int __fastcall fast4(int a, int b, int c, int d) { return a * 1000 + b * 100 + c * 10 + d; }
static long long __fastcall fast_wide(int a, long long b) { return a + b; }
static int cdecl2(int a, int b) { return a * b; }

/* Pointers whose function type carries the convention. */
typedef int (__stdcall* Std3Fn)(int, int, int);
typedef int (__fastcall* Fast2Fn)(int, int);
typedef int (__fastcall* Fast4Fn)(int, int, int, int);
static Std3Fn std_table[2] = { std3, std3 };
/* The convention in Fast2Fn has to match the function passed, since the caller places the
   arguments by the pointer's type alone. */
static int through(Fast2Fn f, int a, int b) { return f(a, b); }
/* For std3 the two calls give c and 10 * c, so the result is 11 * c. */
static int through_std(int (__stdcall* f)(int, int, int), int c) { return f(0, 0, c) + f(0, c, 0); }


/* Subtracting the two comparisons yields -1, 0 or 1 and cannot overflow, as x - y could for values
   far apart. */
static int by_value(const void* a, const void* b)
{
    int x = *(const int*)a, y = *(const int*)b;
    return (x > y) - (x < y);
}

struct Pair { int a, b; };
struct Triple { int a, b, c; };
struct Bytes { char c[5]; };

static struct Pair swap_pair(struct Pair p) { struct Pair q = { p.b, p.a }; return q; }
static struct Triple scale(struct Triple t, int k) { struct Triple r = { t.a * k, t.b * k, t.c * k }; return r; }
static int bytes_sum(struct Bytes b, short s, char c) { return b.c[0] + b.c[4] + s + c; }

/* Reads exactly n arguments as long long, so callers must pass that many of that type; a plain int
   literal would be read with the wrong width, hence the LL suffixes at the call. */
static long long sum_wide(int n, ...)
{
    long long s = 0;
    va_list ap;
    va_start(ap, n);
    for (int i = 0; i < n; i++)
        s += va_arg(ap, long long);
    va_end(ap);
    return s;
}

static long long mul64(long long a, long long b) { return a * b; }
static unsigned long long udiv64(unsigned long long a, unsigned long long b) { return a / b; }
static unsigned long long urem64(unsigned long long a, unsigned long long b) { return a % b; }
static long long shl64(long long a, int n) { return a << n; }
static long long sar64(long long a, int n) { return a >> n; }
static unsigned long long shr64(unsigned long long a, int n) { return a >> n; }

int main(void)
{
    /* Conventions, nested in one another and in a loop (esp must stay balanced). */
    CHECK(std3(1, 2, 3), 123);
    CHECK(fast1(41), 42);
    CHECK(fast2(10, 3), 7);
    CHECK(fast4(1, 2, 3, 4), 1234);
    CHECK(fast_wide(5, 10000000000LL), 10000000005LL);
    /* Each argument is itself a call, and they evaluate to 1, 2, 3 and 4; results already computed
       must survive the remaining calls. */
    CHECK(fast4(fast1(0), fast2(5, 3), std3(0, 0, 3), cdecl2(2, 2)), 1234);
    int total = 0;
    for (int i = 0; i < 100; i++)
        total += fast2(i, 1) + std3(0, 0, i) + fast1(0);
    /* Over the loop fast2 adds i - 1, std3 adds i and fast1 adds 1: 4850 + 4950 + 100. */
    CHECK(total, 4950 - 100 + 4950 + 100);
    Std3Fn sp = std3;
    Fast2Fn f2 = fast2;
    Fast4Fn f4 = fast4;
    int (__stdcall* local_std)(int, int, int) = std3;
    total = 0;
    for (int i = 0; i < 100; i++)
        total += sp(0, 0, i) + f2(i, 1) + f4(0, 0, 0, i) + local_std(0, i, 0) / 10 + std_table[i & 1](0, 0, 1);
    CHECK(total, 4950 + 4950 - 100 + 4950 + 4950 + 100);
    CHECK(f4(f2(3, 2), sp(0, 0, 2), through(fast2, 5, 2), std_table[1](0, 0, 4)), 1234);
    total = 0;
    for (int i = 0; i < 10; i++)
        total += through_std(std3, i);
    CHECK(total, 45 * 11);

    /* Callbacks from the C run-time into compiled code. */
    int values[8] = { 5, -3, 9, 0, 12, 7, -8, 1 };
    qsort(values, 8, sizeof values[0], by_value);
    /* The sorted array is -8, -3, 0, 1, 5, 7, 9, 12, so elements 0, 3 and 7 are -8, 1 and 12. */
    CHECK(values[0] * 1000 + values[3] * 100 + values[7], -8000 + 100 + 12);
    int key = 7;
    /* bsearch relies on the order qsort just made and on the same comparison function. */
    int* hit = (int*)bsearch(&key, values, 8, sizeof values[0], by_value);
    CHECK(hit ? (int)(hit - values) : -1, 5);

    /* Structures by value and as results. */
    struct Pair p = { 1, 2 };
    struct Pair q = swap_pair(p);
    CHECK(q.a * 10 + q.b, 21);
    struct Triple t = { 1, 2, 3 };
    struct Triple u = scale(t, 7);
    CHECK(u.a + u.b + u.c, 42);
    /* scale receives a copy, so t still sums to 6. */
    CHECK(t.a + t.b + t.c, 6);
    struct Bytes b;
    memset(&b, 0, sizeof b);
    b.c[0] = 10;
    b.c[4] = 20;
    CHECK(bytes_sum(b, (short)-300, (char)5), -265);

    /* Variadic calls: 64-bit values as two dwords, in order. */
    CHECK(sum_wide(3, 1LL, 10000000000LL, -1LL), 10000000000LL);
    char text[64];
    snprintf(text, sizeof text, "%d %lld %s %c", -5, -123456789012LL, "ok", 'z');
    CHECK(strcmp(text, "-5 -123456789012 ok z"), 0);

    /* 64-bit multiplication, division and remainder at their edges. */
    CHECK(mul64(0xFFFFFFFFLL, 0xFFFFFFFFLL), 0xFFFFFFFE00000001LL);
    CHECK(mul64(-3, 5000000000LL), -15000000000LL);
    /* Division truncates toward zero and the remainder takes the dividend's sign: -7 is 2 * -3 -
       1. */
    CHECK(-7LL / mul64(2, 1), -3);
    CHECK(-7LL % mul64(2, 1), -1);
    CHECK(7LL % mul64(-2, 1), 1);
    CHECK(7LL / mul64(-2, 1), -3);
    /* The dividend is the product of 0xFFFFFFFF and 0x100000001, so the quotient is exact and the
       remainder checked next is 0. */
    CHECK(udiv64(0xFFFFFFFFFFFFFFFFULL, 0x100000001ULL), 0xFFFFFFFFULL);
    CHECK(urem64(0xFFFFFFFFFFFFFFFFULL, 0x100000001ULL), 0);
    CHECK(urem64(0xFFFFFFFFFFFFFFFEULL, 0x300000007ULL), 0xFFFFFFFFFFFFFFFEULL % 0x300000007ULL);
    CHECK(udiv64(1000000000000ULL, 7), 142857142857ULL);

    /* Shifts by counts below 32, at 32 and above. */
    CHECK(shl64(1, 32), 0x100000000LL);
    CHECK(shl64(0x80000001LL, 1), 0x100000002LL);
    CHECK(shl64(3, 63), (long long)0x8000000000000000ULL);
    CHECK(sar64(-0x100000000LL, 32), -1);
    /* An arithmetic shift rounds down, so -5 gives -3 where division by 2 would give -2. */
    CHECK(sar64(-5, 1), -3);
    CHECK(sar64((long long)0x8000000000000000ULL, 63), -1);
    CHECK((long long)shr64(0x8000000000000000ULL, 63), 1);
    CHECK((long long)shr64(0xFFFFFFFF00000000ULL, 36), 0xFFFFFFF);
    long long v = 5;
    v <<= 40;
    v >>= 39;
    CHECK(v, 10);
    v *= -3;
    v /= 2;
    CHECK(v, -15);

    printf("conventions: %d failures\n", failures);
    return 0;
}
