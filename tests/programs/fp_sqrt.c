/* sqrt: exact results across the range, the library's NaN and errno for negative arguments,
   and values in registers kept across it. */
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

static unsigned long long bits(double d)
{
    unsigned long long u;
    memcpy(&u, &d, sizeof u);
    return u;
}

static double from_bits(unsigned long long u)
{
    double d;
    memcpy(&d, &u, sizeof d);
    return d;
}

static double (*sqrt_pointer)(double) = sqrt;

int main(void)
{
    static const unsigned long long args[] = {
        0x0000000000000000ull, /* +0 */
        0x8000000000000000ull, /* -0 */
        0x3FF0000000000000ull, /* 1 */
        0x4000000000000000ull, /* 2 */
        0x4010000000000000ull, /* 4 */
        0x3FB999999999999Aull, /* 0.1 */
        0x0000000000000001ull, /* the least subnormal */
        0x000FFFFFFFFFFFFFull, /* the greatest subnormal */
        0x7FE0000000000000ull, /* 2 to the 1023 */
        0x433FFFFFFFFFFFFFull, /* 2 to the 52, less a half */
        0x7FF0000000000000ull, /* +inf */
        0xFFF0000000000000ull, /* -inf */
        0xBFF0000000000000ull, /* -1 */
        0x8000000000000001ull, /* the least negative subnormal */
    };
    for (int i = 0; i < (int)(sizeof args / sizeof args[0]); i++) {
        double x = from_bits(args[i]);
        errno = 0;
        double r = sqrt(x);
        int e = errno;
        errno = 0;
        double q = sqrt_pointer(x);
        int eq = errno;
        printf("sqrt(%016llx) = %016llx errno %s; by pointer %016llx errno %s\n", args[i], bits(r),
               e == EDOM ? "EDOM" : e ? "other" : "0", bits(q), eq == EDOM ? "EDOM" : eq ? "other" : "0");
    }

    /* Values live across the call, and sqrt inside an expression. */
    double a = 3.0, b = 4.0, sum = 0.0;
    int n = 0;
    for (int i = 1; i <= 100; i++) {
        double h = sqrt(a * a + b * b) + sqrt((double)i);
        sum += h;
        n += sqrt((double)(i * i)) == (double)i;
        a += 1.0;
        b += 2.0;
    }
    printf("sum %.17g, exact squares %d, a %g, b %g\n", sum, n, a, b);
    printf("nested %.17g, in a condition %d\n", sqrt(sqrt(sqrt(256.0))), sqrt(2.0) > 1.4142 ? 1 : 0);
    float f = 2.0f;
    printf("float argument %.9g, int argument %.17g\n", (float)sqrt(f), sqrt(7));
    return 0;
}
