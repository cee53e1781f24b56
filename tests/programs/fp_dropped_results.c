#include <stdio.h>
#include <math.h>
#include "check.h"

// Results of float and double calls that nothing takes: as statements, in
// comma expressions, cast to void, through function pointers and from the
// C run-time, many times over; the conversions and returns after them still
// give their values.
static int calls;
static double twice(double x) { calls++; return 2 * x; }
static float half(float x) { calls++; return x / 2; }
static double thrice(double x) { calls++; return 3 * x; }
static double (*pick(int k))(double) { return k ? twice : thrice; }

static double after_them(double x) { return x * 3; }

int main(void)
{
    float (*fp)(float) = half;
    volatile double d = 2.75;
    volatile unsigned long long big = 18000000000000000000ULL;
    int i, n = 0;
    for (i = 0; i < 20; i++) {
        twice(i);
        half((float)i);
        fp(1.5f);
        (void)twice(0.5);
        n += (twice(1.0), 1);
        pick(i & 1)(4.0);
        sqrt(16.0);
        floor(2.5);
    }
    CHECK(calls == 20 * 6);
    CHECK(n == 20);
    CHECK((int)d == 2);
    CHECK((long long)-d == -2);
    CHECK((unsigned long long)(double)big == 18000000000000000000ULL);
    CHECK(after_them(d) == 8.25);
    CHECK(half(5.0f) == 2.5f);
    CHECK(sqrt(after_them(3.0)) == 3.0);
    printf("%d %d %d %.2f %.2f\n", calls, n, (int)(d * 10), after_them(d), (double)half(3.0f));
    printf(failures ? "failures\n" : "all passed\n");
    return 0;
}
