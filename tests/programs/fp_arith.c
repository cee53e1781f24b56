/*
 * Prints sums, differences, products, quotients and negations of doubles and floats, written
 * inline and then repeated through small functions. Results that may be infinite or NaN go through
 * pd and pf, which choose the spelling themselves; the others go straight to printf. 17 and 9
 * significant digits are enough to tell any two doubles or floats apart, so a last-bit difference
 * shows.
 */
#include <stdio.h>

// Prints a double (%.17g) or float (%.9g), with inf and nan spelled the same
// by every C library.
void pd(double v)
{
    // Only NaN differs from itself. It also fails both range tests, so without this one it would
    // reach the last printf.
    if (v != v)
        printf("nan ");
    else if (v > 1.7976931348623157e308)
        printf("inf ");
    else if (v < -1.7976931348623157e308)
        printf("-inf ");
    else
        printf("%.17g ", v);
}
void pf(float v)
{
    // The float limits below round to the largest finite float, so only an infinity lies beyond
    // them.
    if (v != v)
        printf("nan ");
    else if (v > 3.4028234e38f)
        printf("inf ");
    else if (v < -3.4028234e38f)
        printf("-inf ");
    else
    {
        double d = v;
        printf("%.9g ", d);
    }
}

double dadd(double a, double b) { return a + b; }
double dsub(double a, double b) { return a - b; }
double dmul(double a, double b) { return a * b; }
double ddiv(double a, double b) { return a / b; }
float fadd(float a, float b) { return a + b; }
float fsub(float a, float b) { return a - b; }
float fmul(float a, float b) { return a * b; }
float fdiv(float a, float b) { return a / b; }
double dneg(double a) { return -a; }
float fneg(float a) { return -a; }

int main()
{
    double x = 1.5, y = -0.25, z = 3.0, zero = 0.0, big = 1e308;
    float f = 2.5f, g = -0.125f, h = 7.0f, fz = 0.0f;
    printf("%.17g %.17g %.17g %.17g\n", x + y, x - y, x * y, x / y);
    printf("%.17g %.17g %.17g %.17g\n", y + x, y - x, y * x, y / x);
    printf("%.17g %.17g %.17g\n", x + 1.0, 1.0 - x, 2.0 / x);
    printf("%.17g %.17g %.17g\n", x * 0.0, 0.0 - x, x / 10.0);
    printf("%.17g %.17g\n", (x + y) * (z - x), (x * y) / (z + y));
    // Shows rounding: 0.1 + 0.2 prints as 0.30000000000000004.
    printf("%.17g %.17g %.17g\n", x * z + y * z - x / z, 0.1 + 0.2, 1.0 / 3.0);
    // The comma operator runs the calls from left to right, which fixes the output order. 1e308 *
    // 10 overflows to infinity, 0 / 0 gives NaN, and the sign of the numerator decides the sign of
    // x / 0.
    pd(big * 10.0), pd(-big * 10.0), pd(zero / zero), pd(1.0 / zero), pd(-1.0 / zero), pd(-(1.0 / zero));
    printf("\n");
    printf("%.9g %.9g %.9g %.9g\n", f + g, f - g, f * g, f / g);
    printf("%.9g %.9g %.9g %.9g\n", g + f, g - f, g * f, g / f);
    printf("%.9g %.9g %.9g\n", f + 1.0f, 1.0f - f, 2.0f / f);
    printf("%.9g %.9g %.9g\n", (f + g) * (h - f), f * h - g / h, 0.1f + 0.2f);
    // 7 * 1e38 is past the float range, so the value reaches pf as infinity though a double could
    // hold it.
    pf(1.0f / fz), pf(fz / fz), pf(-(1.0f / fz)), pf(h * 1e38f), pf(-h * 1e38f);
    printf("\n");
    printf("%.17g %.17g %.17g %.17g\n", dadd(x, y), dsub(x, y), dmul(x, y), ddiv(x, y));
    printf("%.9g %.9g %.9g %.9g\n", fadd(f, g), fsub(f, g), fmul(f, g), fdiv(f, g));
    // Negation flips the sign bit, so -zero prints -0; computing 0.0 - zero would give plain 0.
    printf("%.17g %.17g %.17g %.17g\n", -x, -y, -zero, dneg(zero));
    printf("%.17g %.17g %.17g\n", dneg(x), -(x + y), -(-x));
    printf("%.9g %.9g %.9g %.9g\n", -f, -g, -fz, fneg(fz));
    printf("%.9g %.9g\n", fneg(f), -(f * g));
    double m = -0.0;
    // Prints -0, 0 and 1, since the two zeros compare equal.
    printf("%.17g %.17g %d\n", m, -m, m == zero);
    double acc = 0.0;
    int i;
    // The double numerator keeps 1.0 / i from being an integer division, which would give 0 from i
    // = 2 on.
    for (i = 1; i <= 10; i++)
        acc = acc + 1.0 / i;
    printf("%.17g\n", acc);
    float facc = 1.0f;
    // The distance from 0.5 grows by half on each pass, so facc ends near 1663 and carries its
    // rounding along.
    for (i = 0; i < 20; i++)
        facc = facc * 1.5f - 0.25f;
    printf("%.9g\n", facc);
    return 0;
}
