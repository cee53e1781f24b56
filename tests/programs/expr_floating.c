/*
 * Exercises floating-point conversions, comparisons, compound assignments and calls, both on
 * variables and on constant expressions. Checks pass through check_value, which reports a mismatch
 * and increments main's failures without stopping.
 */
#include <stdio.h>

/* The casts drop fractions, so fractional results are scaled or compared before they get here;
   failures must be in scope. */
#define CHECK(expect, got) check_value(&failures, __LINE__, (long long)(expect), (long long)(got))

void check_value(int* failures, int line, long long expect, long long got)
{
    if (expect != got) {
        printf("line %d: expected %lld, got %lld\n", line, expect, got);
        (*failures)++;
    }
}

double half(double v) { return v / 2; }
float fhalf(float v) { return v / 2; }

int main()
{
    int failures = 0;
    double d = 2.5, z = 0.0;
    float f = 1.25f;
    int i = -2;
    /* Arithmetic and conversions. */
    CHECK(5, (int)(d * 2));
    CHECK(3, (int)(d + f - 0.75));
    CHECK(-2, (int)(-d));
    CHECK(2, (int)d);
    CHECK(-2, (int)-2.9);
    CHECK(5, (int)(f * 4));
    CHECK(1, d > f);
    CHECK(1, f < 2);
    CHECK(1, 3 > d);
    CHECK(1, (double)(1LL << 40) == 1099511627776.0);
    /* 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 16777216. */
    CHECK(1, (float)16777217 == 16777216.0f);
    /* Widening 0.1f to double keeps its float rounding error, so the two differ. */
    CHECK(1, 0.1f != 0.1);
    unsigned long long big = 18446744073709551615ULL;
    CHECK(1, (double)big > 1.8e19);
    CHECK(3000000000LL, (long long)(unsigned)3000000000.0);
    /* NaN: every comparison but != is false. */
    double nan = z / z;
    CHECK(1, nan != nan);
    CHECK(0, nan == nan);
    CHECK(0, nan < 1.0);
    CHECK(0, nan >= 1.0);
    CHECK(1, !(nan > 0));
    /* Compound assignment computes in the wider type. */
    i += 1.5;
    /* -2 + 1.5 is -0.5, which truncates to 0; converting 1.5 to int first would give -1. */
    CHECK(0, i);
    i = 7;
    i *= 1.5;
    CHECK(10, i);
    f += 0.1;
    /* Adding 0.5 before truncation rounds to nearest, absorbing the small error in 1.35. */
    CHECK(1350, (int)(f * 1000 + 0.5));
    d *= 2;
    CHECK(5, (int)d);
    d /= 4;
    /* d went from 2.5 to 5 and then to 1.25. */
    CHECK(125, (int)(d * 100));
    /* Constant folds in the operands' common type. */
    CHECK(1, 1.5f + 2 == 3.5f);
    CHECK(1, (float)1 / 3 == 1.0f / 3.0f);
    CHECK(333, (int)(1.0 / 3 * 1000));
    CHECK(2, (int)2.9);
    CHECK(-2, (int)-2.9);
    CHECK(1, 0.1 + 0.2 != 0.3);
    CHECK(1, 0.0 / 0.0 != 0.0 / 0.0);
    CHECK(1, 1.0 / 0.0 > 1e308);
    CHECK(1, -1.0 / 0.0 < -1e308);
    CHECK(0, 0.0 / 0.0 == 0.0 / 0.0);
    CHECK(1, (double)(1ULL << 63) == 9223372036854775808.0);
    CHECK(1, (float)0.1 == 0.1f);
    CHECK(4294967295LL, (long long)4294967295.0);
    CHECK(1, 2.0 > 1 && 1.0f < 2.0);
    CHECK(1, !0.0 && !!0.5);
    CHECK(-3, (int)(-1.5 * 2));
    CHECK(1, 1e10f > 1e9);
    /* Calls and variadic promotion. */
    CHECK(125, (int)(half(2.5) * 100));
    CHECK(625, (int)(fhalf(f - 0.1f) * 1000 + 0.5));
    printf("%.3f %.2f %g\n", d, f, 1.5);
    printf("%5.1f|%-6.2f|%+.1f\n", 3.14159, 2.5, 1.0);
    printf("%s: %d failures\n", "floating", failures);
    return 0;
}
