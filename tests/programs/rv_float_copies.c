/* Copies between floating values held in registers: rotations and swaps of
   double and float locals inside loops, chained and self assignments, copies
   handed to calls in every argument position (registers, stack, variadic),
   values returned from locals, and copies that meet a conversion. */
#include <stdarg.h>
#include <stdio.h>

#include "check.h"

static double pick(int k, double a, double b, double c, double d, double e, double f)
{
    switch (k) {
    case 0: return a;
    case 1: return b;
    case 2: return c;
    case 3: return d;
    case 4: return e;
    default: return f;
    }
}

static float pickf(int k, float a, float b, float c, float d, float e)
{
    return k == 0 ? a : k == 1 ? b : k == 2 ? c : k == 3 ? d : e;
}

static double sum_va(int n, ...);

/* a, b, c := b, c, a, n times: each value goes round the three locals. */
static double rotate3(int n)
{
    double a = 1.5, b = -2.25, c = 4.0, t;
    int i;
    for (i = 0; i < n; i++) {
        t = a;
        a = b;
        b = c;
        c = t;
    }
    return a * 100.0 + b * 10.0 + c;
}

/* Fibonacci in doubles through a pair of locals that trade places. */
static double fib_pair(int n)
{
    double x = 0.0, y = 1.0, s;
    int i;
    for (i = 0; i < n; i++) {
        s = x + y;
        x = y;
        y = s;
    }
    return x;
}

/* Float locals swapped and scaled; the copy must not keep the old value. */
static float swap_floats(int n)
{
    float p = 3.0f, q = 0.5f, t;
    int i;
    for (i = 0; i < n; i++) {
        t = p;
        p = q * 2.0f;
        q = t;
    }
    return p - q;
}

/* A copy feeds the operation that writes the source: y = x; x = x * 2 + y. */
static double copy_then_update(int n)
{
    double x = 1.0, y = 0.0;
    int i;
    for (i = 0; i < n; i++) {
        y = x;
        x = x * 2.0 + y;
        y = y - 1.0;
    }
    return x + y;
}

static double chained(double v)
{
    double a, b, c;
    a = b = c = v;
    a = a;
    b += 1.0;
    c *= 3.0;
    return a * 10000.0 + b * 100.0 + c;
}

/* Locals passed in all six positions, in a rotated order each round. */
static double args_rotated(void)
{
    double a = 1.0, b = 2.0, c = 3.0, d = 4.0, e = 5.0, f = 6.0, total = 0.0;
    int k;
    for (k = 0; k < 6; k++) {
        total = total * 10.0 + pick(k, f, e, d, c, b, a);
        total = total * 10.0 + pick(k, a, b, c, d, e, f);
    }
    return total;
}

static float float_args(void)
{
    float a = 0.25f, b = 0.5f, c = 1.0f, d = 2.0f, e = 4.0f;
    return pickf(0, e, d, c, b, a) + pickf(3, a, b, c, d, e) * 8.0f + pickf(4, b, c, d, e, a) * 64.0f;
}

static double sum_va(int n, ...)
{
    va_list ap;
    double s = 0.0;
    int i;
    va_start(ap, n);
    for (i = 0; i < n; i++)
        s = s * 10.0 + va_arg(ap, double);
    va_end(ap);
    return s;
}

static double variadic_copies(void)
{
    double a = 1.0, b = 2.0, c = 3.0, d = 4.0;
    float f = 5.0f;
    return sum_va(5, d, c, b, a, f);
}

/* float to double and back between locals that live in registers. */
static double widen_narrow(int n)
{
    float f = 1.1f;
    double d = 0.0;
    int i;
    for (i = 0; i < n; i++) {
        d = f;
        f = (float)(d * 1.5);
    }
    return d + f;
}

static float ret_float(float a, float b)
{
    float m = a;
    if (b > m)
        m = b;
    return m;
}

static double ret_double(double a, double b, double c, double d, double e)
{
    double m = a;
    if (b > m) m = b;
    if (c > m) m = c;
    if (d > m) m = d;
    if (e > m) m = e;
    return m;
}

int main(void)
{
    CHECK(rotate3(0) == 150.0 - 22.5 + 4.0);
    CHECK(rotate3(1) == -225.0 + 40.0 + 1.5);
    CHECK(rotate3(2) == 400.0 + 15.0 - 2.25);
    CHECK(rotate3(3000) == rotate3(0));
    CHECK(rotate3(3001) == rotate3(1));
    CHECK(fib_pair(10) == 55.0);
    CHECK(fib_pair(40) == 102334155.0);
    CHECK(swap_floats(1) == 1.0f - 3.0f);
    CHECK(swap_floats(2) == 6.0f - 1.0f);
    CHECK(swap_floats(5) == 4.0f - 12.0f);
    CHECK(copy_then_update(1) == 3.0 + 0.0);
    CHECK(copy_then_update(3) == 27.0 + 8.0);
    CHECK(chained(2.0) == 20000.0 + 300.0 + 6.0);
    CHECK(args_rotated() == 615243342516.0);
    CHECK(float_args() == 4.0f + 16.0f + 16.0f);
    CHECK(variadic_copies() == 43215.0);
    CHECK(widen_narrow(0) == 1.1f);
    CHECK(widen_narrow(1) == (double)1.1f + (float)((double)1.1f * 1.5));
    CHECK(ret_float(1.5f, -2.0f) == 1.5f);
    CHECK(ret_float(-1.5f, 2.0f) == 2.0f);
    CHECK(ret_double(1.0, 5.0, 3.0, 7.0, 2.0) == 7.0);
    CHECK(ret_double(9.0, 5.0, 3.0, 7.0, 2.0) == 9.0);
    CHECK(ret_double(1.0, 5.0, 3.0, 7.0, 8.5) == 8.5);
    printf("%g %g %g %g\n", rotate3(7), fib_pair(30), (double)swap_floats(4), widen_narrow(6));
    printf("failures: %d\n", failures);
    return 0;
}
