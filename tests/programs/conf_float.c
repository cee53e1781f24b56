/* Floating types: conversions to and from integers (truncation toward
   zero), float and double precision, promotion of float arguments in
   variadic calls, comparisons, and arithmetic of the usual conversions. */
#include <float.h>
#include <stdio.h>

#include "check.h"

/* half divides in float and average in double, and main compares these and many conversions with
   expected values. Exact equality works here because the operands are either exact in binary, like
   0.5, or chosen for a known rounding. */
static float half(float x) { return x / 2; }
static double average(const double* v, int n)
{
    double s = 0;
    int i;
    for (i = 0; i < n; i++)
        s += v[i];
    return s / n;
}

int main(void)
{
    CHECK((int)3.99 == 3);
    CHECK((int)-3.99 == -3);
    CHECK((unsigned)3e9 == 3000000000u);
    CHECK((long long)1e18 == 1000000000000000000LL);
    CHECK((double)7 / 2 == 3.5);
    CHECK(7 / 2 * 1.0 == 3.0);
    CHECK(1 + 0.5f == 1.5);
    int i = 10;
    double d = i;
    CHECK(d == 10.0);
    /* 2^24 + 1 needs 25 significant bits and a float holds 24, so the tie rounds to the even
       neighbour 16777216. The double below keeps it exactly. */
    float f = 16777217;
    CHECK(f == 16777216.0f);
    double dd = 16777217;
    CHECK(dd == 16777217.0);
    CHECK(0.1 + 0.2 != 0.3);
    CHECK((float)0.1 != 0.1);
    CHECK(0.5 + 0.25 == 0.75);
    CHECK(half(3.0f) == 1.5f);
    CHECK(-0.0 == 0.0);
    CHECK(1.0 / 3 > 0.333 && 1.0 / 3 < 0.334);
    /* Half an epsilon lies midway between 1.0 and the next double, and the tie goes back to 1.0. */
    CHECK(DBL_EPSILON > 0 && 1.0 + DBL_EPSILON != 1.0 && 1.0 + DBL_EPSILON / 2 == 1.0);
    CHECK(FLT_MAX > 3e38f);
    double v[4] = { 1.5, 2.5, 3.5, 4.5 };
    CHECK(average(v, 4) == 3.0);
    float sum = 0;
    for (i = 0; i < 10; i++)
        sum += 0.5f;
    CHECK(sum == 5.0f);
    double x = 2.0;
    x *= 1.5;
    x -= 0.5;
    x /= 5;
    CHECK(x == 0.5);
    CHECK(x > 0.4 && x < 0.6 && !(x < 0.5) && x <= 0.5 && x >= 0.5);
    unsigned char uc = (unsigned char)200.7;
    CHECK(uc == 200);
    /* 2^53 + 1 is the first integer a double cannot hold, so the conversion gives 2^53. */
    long long big = 9007199254740993LL;
    double bd = (double)big;
    CHECK(bd == 9007199254740992.0);
    CHECK((float)1 / 4 == 0.25f);
    f = 2.5f;
    printf("%f %.3f %g %e\n", 1.25, f, 0.0001, 12345.678);
    printf("%.1f %.0f %5.2f|%-8.3f|\n", 2.25, 2.5, 3.14159, -1.5);
    printf("%d %d\n", (int)(f * 4), (int)(-f));
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
