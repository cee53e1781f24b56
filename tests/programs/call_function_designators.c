/* A function's name used as a value: passed as an argument, returned, and
   stored, for functions of every result type. The value is the function's
   address whatever the function returns (a double or float result once made
   the argument a converted number). */
#include <stdio.h>

#include "check.h"

struct point { int x, y; };
static struct point origin = { 3, 4 };

static double half(double x) { return x / 2; }
static float third(float x) { return x / 3; }
static long long twice(long long x) { return x * 2; }
static char next_char(char c) { return (char)(c + 1); }
static unsigned short low16(unsigned x) { return (unsigned short)x; }
static struct point* where(void) { return &origin; }
static int hits;
static void hit(void) { hits++; }

static double apply_d(double (*f)(double), double x) { return f(x); }
static double apply_d2(double x, double (*f)(double)) { return f(x); }
/* The int between the float and the function pointer mixes argument kinds; for 9, 1 and third the
   result is 1 + 3 = 4. */
static float apply_f(float x, int pad, float (*f)(float)) { return (float)pad + f(x); }
static long long apply_ll(long long (*f)(long long), long long x) { return f(x); }
static char apply_c(char (*f)(char), char c) { return f(c); }
/* The 16-bit result is widened to unsigned, so the upper half must be zero: 0x12345 comes back as
   0x2345. */
static unsigned apply_u16(unsigned short (*f)(unsigned), unsigned x) { return f(x); }
static int apply_p(struct point* (*f)(void)) { return f()->x + f()->y; }
static void apply_v(void (*f)(void), int n)
{
    /* Counts n down to zero and calls f that many times; a negative n would not stop there. */
    while (n--)
        f();
}
static int same_d(double (*a)(double), double (*b)(double)) { return a == b; }

/* Takes an int and returns a pointer to a function from double to double, which is null when which
   is 0 and must not be called then. */
static double (*choose(int which))(double)
{
    return which ? half : 0;
}

int main(void)
{
    CHECK(apply_d(half, 9.0) == 4.5);
    CHECK(apply_d2(9.0, half) == 4.5);
    CHECK(apply_f(9.0f, 1, third) == 4.0f);
    /* Both the argument and the result need more than 32 bits, so a value cut short on the way in
       or out fails here. */
    CHECK(apply_ll(twice, 1LL << 40) == 1LL << 41);
    CHECK(apply_c(next_char, 'a') == 'b');
    CHECK(apply_u16(low16, 0x12345) == 0x2345);
    CHECK(apply_p(where) == 7);
    apply_v(hit, 3);
    CHECK(hits == 3);
    CHECK(same_d(half, half));
    /* A function's name turns into its address by itself, so half and &half are the same pointer. */
    CHECK(same_d(half, &half));
    CHECK(choose(1) == half);
    CHECK(choose(1)(5.0) == 2.5);
    CHECK(choose(0) == 0);
    double (*table[2])(double) = { half, half };
    CHECK(table[1](1.0) == 0.5);
    /* hits is 3 by now, so the function's name is chosen over the null constant; the call through
       pick relies on that. */
    double (*pick)(double) = hits ? half : 0;
    CHECK(apply_d(pick, 3.0) == 1.5);
    printf("%.2f %.2f %.2f %lld %c %x %d %d\n", apply_d(half, 7.0), apply_d2(5.0, half),
           apply_f(6.0f, 0, third), apply_ll(twice, 21), apply_c(next_char, 'y'), apply_u16(low16, 0xABCDEF),
           apply_p(where), hits);
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
