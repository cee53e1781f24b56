/*
 * Passes floating values through calls of many shapes and prints what comes back: mixed with
 * integers, as variadic arguments, recursively, and as partial results needed after a further
 * call. The helpers are plain arithmetic without side effects, so the order in which operands are
 * evaluated does not change the output. main covers each group in turn and ends with library calls
 * and an accumulating loop.
 */
#include <stdio.h>

// These prototypes replace the library headers and must agree with the library, since they decide
// how arguments and results are passed.
double sqrt(double x);
double atof(const char* s);
double pow(double x, double y);
double floor(double x);

// Floating values passed to and returned from functions, passed to printf,
// and kept in registers across calls.

double mix(int a, double b, float c, long long d, double e, float f, int g, double h)
{
    // Each argument lands in its own decimal digit, so a swapped or lost one is visible: the call
    // in main gives 87654321.
    return a + b * 10 + c * 100 + d * 1000 + e * 10000 + f * 100000 + g * 1000000 + h * 10000000;
}

float fmix(float a, float b, float c, float d, float e, float f)
{
    // The alternating signs make the order count; main's arguments give -3.25.
    return a - b + c - d + e - f;
}

double first(double a, double b, double c, double d, double e) { return a; }
double fifth(double a, double b, double c, double d, double e) { return e; }
float ffifth(float a, int b, float c, int d, float e) { return e; }
// Returns only the integers, which sit between doubles in the argument list: 3 and 4 give 34.
int ipart(double a, int b, double c, int d) { return b * 10 + d; }
double twice(double x) { return x + x; }
float ftwice(float x) { return x + x; }
double from_int(int i) { return i; }
double from_float(float f) { return f; }
float from_double(double d) { return d; }
double zero(void) { return 0.0; }
float fconst(void) { return 0.75f; }
double dconst(void) { return -2.5; }

// Here a is 2x, b is 4x and c is 5x, so the last level returns 11x. On the way back each level
// adds its own a, which must survive the recursive call: chain(1.5, 3) is 3 + 15 + 75 + 2062.5 =
// 2155.5.
double chain(double x, int n)
{
    double a = x * 2.0;
    double b = twice(x) + a;
    double c = twice(b) - twice(a) + twice(x * 0.5);
    if (n > 0)
        return chain(c, n - 1) + a;
    return a + b + c;
}

double sum_calls(double x)
{
    // Each partial sum lives across the next call.
    return twice(x) + twice(x + 1.0) * twice(x + 2.0) - twice(x + 3.0) / twice(x + 4.0);
}

float fsum_calls(float x)
{
    return ftwice(x) + ftwice(x + 1.0f) * ftwice(x + 2.0f) - ftwice(x + 3.0f) / ftwice(x + 4.0f);
}

// A named double of a variadic function, before and after the variadic part.
double vfirst(double d, ...) { return d; }
// Uses the named arguments alone and reads no variadic ones, so vsecond(2, 0.5, 7.0, 8) is 2.5.
double vsecond(int n, double d, ...) { return d + n; }

// Sixteen values, each held in a register across a call.
double many(double x)
{
    // r feeds every later step, so the order of the lines matters. The divisor further down is
    // 12x, so x must not be 0: r would be 0 there too and the result NaN.
    double r = 0.0;
    r = r + (x * 1.0 + twice(x));
    r = r + (x * 2.0 + twice(x + r));
    r = r + (x * 3.0 - twice(x));
    r = r + (x * 4.0 + twice(r));
    r = r - (x * 5.0 + twice(x));
    r = r + (x * 6.0 + twice(x));
    r = r + (x * 7.0 - twice(x));
    r = r + (x * 8.0 + twice(x));
    r = r + (x * 9.0 + twice(x));
    r = r / (x * 10.0 + twice(x));
    r = r + (x * 11.0 + twice(x));
    r = r + (x * 12.0 + twice(x));
    r = r * (x * 13.0 + twice(x));
    r = r + (x * 14.0 + twice(x));
    r = r + (x * 15.0 + twice(x));
    r = r + (x * 16.0 + twice(x));
    return r;
}

int main()
{
    double d = 1.25, e = -3.5;
    float f = 0.5f, g = 4.0f;
    printf("%.17g\n", mix(1, 2.0, 3.0f, 4, 5.0, 6.0f, 7, 8.0));
    printf("%.9g\n", fmix(1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.75f));
    printf("%.17g %.17g %.9g %d\n", first(d, e, 3.0, 4.0, 5.0), fifth(d, e, 3.0, 4.0, 5.5),
           ffifth(f, 1, g, 2, 9.5f), ipart(d, 3, e, 4));
    printf("%.17g %.9g %.17g %.17g %.9g\n", twice(d), ftwice(f), from_int(-7), from_float(f), from_double(e));
    printf("%.17g %.9g %.17g\n", zero(), fconst(), dconst());
    printf("%.17g %.17g\n", twice(twice(d)), twice(twice(twice(e))));
    printf("%.17g %.17g %.17g %.17g %.17g %.17g\n", d, e, d + e, d * e, 1.0, 0.0);
    // Floats passed to printf are promoted to double, so %.9g receives a double.
    printf("%.9g %.9g %.9g\n", f, g, f * g);
    // Integers and doubles alternate, so each conversion must fetch its argument from the right
    // place.
    printf("%d %.17g %d %.17g %d\n", 1, d, 2, e, 3);
    printf("%s %.17g %c %.9g\n", "s", d * 2.0, 'c', f + g);
    printf("%.17g %.17g\n", chain(1.0, 0), chain(1.5, 3));
    printf("%.17g %.9g\n", sum_calls(1.0), fsum_calls(2.0f));
    printf("%.17g %.17g %.17g %.17g\n", vfirst(2.5), vfirst(1.5, 3.0), vsecond(1, 2.25), vsecond(2, 0.5, 7.0, 8));
    printf("%.17g %.17g\n", many(1.5), many(-0.25));
    double a = atof("6.25");
    // 6.25 gives 2.5 for both roots, and floor(-6.25) is -7, so the third value is -4.5.
    printf("%.17g %.17g %.17g %.17g\n", a, sqrt(a), pow(a, 0.5) + floor(-a), sqrt(2.0) * sqrt(8.0));
    double acc = 0.0;
    int i;
    // Each pass turns acc into 1.5 * acc + i / 2, giving 0, 0.5, 1.75 and so on.
    for (i = 0; i < 12; i++)
        acc = acc + twice(acc + i) * 0.25;
    printf("%.17g\n", acc);
    return 0;
}
