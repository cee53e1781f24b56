/* The functions of <math.h> with their edge values, and the class macros. */
#include <float.h>
#include <math.h>
#include <stdio.h>

/* Prints the source text of a condition that fails and continues with the next. Main checks
   classification first, then function results, and finally prints a few rounded values. Results
   that must be exact are compared with ==, while those that may carry rounding error go through
   NEAR. */
static void check(int ok, const char* what, int line)
{
    if (!ok)
        printf("FAIL line %d: %s\n", line, what);
}
#define CHECK(e) check((e) != 0, #e, __LINE__)
/* The tolerance is absolute, which suits the small expected values used here, up to 24. */
#define NEAR(a, b) (fabs((a) - (b)) < 1e-12)

int main(void)
{
    double inf = HUGE_VAL;
    double nan_value = NAN;
    double zero = 0.0;
    double big = DBL_MAX;
    /* A quarter of the smallest normal double is subnormal but not zero. */
    double tiny = DBL_MIN / 4;
    float finf = INFINITY;
    CHECK(isinf(inf));
    CHECK(isinf(-inf));
    CHECK(!isinf(big));
    CHECK(isnan(nan_value));
    CHECK(!isnan(inf));
    /* NaN is unequal even to itself. */
    CHECK(nan_value != nan_value);
    CHECK(isfinite(1.0));
    CHECK(!isfinite(inf));
    CHECK(!isfinite(nan_value));
    CHECK(isnormal(1.0));
    CHECK(!isnormal(0.0));
    CHECK(!isnormal(tiny));
    CHECK(fpclassify(0.0) == FP_ZERO);
    CHECK(fpclassify(tiny) == FP_SUBNORMAL);
    CHECK(fpclassify(2.5) == FP_NORMAL);
    CHECK(fpclassify(inf) == FP_INFINITE);
    CHECK(fpclassify(nan_value) == FP_NAN);
    CHECK(fpclassify(1.0f) == FP_NORMAL);
    CHECK(signbit(-0.0));
    CHECK(!signbit(0.0));
    CHECK(signbit(-inf));
    CHECK(signbit(-2.0f));
    CHECK(isinf(finf));
    CHECK(isgreater(2.0, 1.0));
    /* Any ordered comparison with NaN is false, so isunordered is needed to tell this case from a
       plain "not greater". */
    CHECK(!isgreater(nan_value, 1.0));
    CHECK(isunordered(nan_value, 1.0));
    CHECK(islessgreater(1.0, 2.0));
    CHECK(!islessgreater(1.0, 1.0));

    CHECK(sqrt(16.0) == 4.0);
    CHECK(isnan(sqrt(-1.0)));
    CHECK(sqrt(inf) == inf);
    /* -0.0 == 0.0 is true, so only signbit can show that the sign survived. */
    CHECK(sqrt(-0.0) == 0.0 && signbit(sqrt(-0.0)));
    CHECK(pow(2.0, 10.0) == 1024.0);
    CHECK(pow(0.0, 0.0) == 1.0);
    /* A negative base with a fractional exponent gives NaN, and the self-comparison detects it. */
    CHECK(pow(-8.0, 1.0 / 3.0) != pow(-8.0, 1.0 / 3.0));
    CHECK(pow(2.0, -1.0) == 0.5);
    CHECK(exp(0.0) == 1.0);
    CHECK(NEAR(exp(1.0), M_E));
    CHECK(log(1.0) == 0.0);
    CHECK(log(0.0) == -inf);
    CHECK(isnan(log(-1.0)));
    CHECK(NEAR(log10(1000.0), 3.0));
    CHECK(NEAR(log2(8.0), 3.0));
    CHECK(NEAR(sin(M_PI / 2), 1.0));
    CHECK(NEAR(cos(M_PI), -1.0));
    CHECK(NEAR(tan(M_PI / 4), 1.0));
    CHECK(NEAR(atan2(1.0, 1.0), M_PI / 4));
    /* Both signs count: the point lies in the third quadrant, while the bare ratio 1 would give
       M_PI / 4. */
    CHECK(NEAR(atan2(-1.0, -1.0), -3 * M_PI / 4));
    CHECK(NEAR(asin(1.0), M_PI / 2));
    CHECK(NEAR(acos(-1.0), M_PI));
    CHECK(isnan(asin(2.0)));
    CHECK(floor(-2.5) == -3.0 && ceil(-2.5) == -2.0);
    CHECK(floor(2.5) == 2.0 && ceil(2.5) == 3.0);
    /* round takes halves away from zero, unlike rint below, which takes them to the even neighbour
       in the default rounding mode. */
    CHECK(round(2.5) == 3.0 && round(-2.5) == -3.0);
    CHECK(trunc(-2.7) == -2.0);
    CHECK(rint(2.5) == 2.0 && rint(3.5) == 4.0);
    CHECK(lround(-3.5) == -4);
    CHECK(fabs(-3.25) == 3.25 && fabs(-0.0) == 0.0);
    CHECK(fmod(7.5, 2.0) == 1.5);
    /* The result takes the sign of the first argument: -7.5 + 3 * 2 = -1.5. */
    CHECK(fmod(-7.5, 2.0) == -1.5);
    /* 7 / 2 = 3.5 is a tie, so the even quotient 4 is used and 7 - 8 = -1. */
    CHECK(remainder(7.0, 2.0) == -1.0);
    double whole;
    /* Both parts carry the sign of the argument. */
    double frac = modf(-3.75, &whole);
    CHECK(frac == -0.75 && whole == -3.0);
    int e;
    /* The fraction lies in [0.5, 1), so 48 is 0.75 * 2^6; ldexp undoes this. */
    double m = frexp(48.0, &e);
    CHECK(m == 0.75 && e == 6);
    CHECK(ldexp(0.75, 6) == 48.0);
    CHECK(hypot(3.0, 4.0) == 5.0);
    CHECK(cbrt(27.0) == 3.0);
    CHECK(copysign(3.0, -1.0) == -3.0);
    /* A NaN counts as missing, so the other argument is returned. */
    CHECK(fmax(1.0, nan_value) == 1.0 && fmin(nan_value, 2.0) == 2.0);
    CHECK(fdim(5.0, 3.0) == 2.0 && fdim(3.0, 5.0) == 0.0);
    CHECK(NEAR(tgamma(5.0), 24.0));
    CHECK(NEAR(erf(0.0), 0.0));
    CHECK(ilogb(1024.0) == 10);
    CHECK(ilogb(zero) == FP_ILOGB0 && ilogb(nan_value) == FP_ILOGBNAN);
    CHECK(scalbn(1.0, 3) == 8.0);
    CHECK(nextafter(1.0, 2.0) > 1.0);
    CHECK(expm1(0.0) == 0.0 && log1p(0.0) == 0.0);
    CHECK(NEAR(sinh(0.0), 0.0) && cosh(0.0) == 1.0 && tanh(0.0) == 0.0);
    CHECK(sqrtf(9.0f) == 3.0f);
    CHECK(fabsf(-1.5f) == 1.5f);
    CHECK(floorf(1.5f) == 1.0f);
    CHECK(powf(2.0f, 3.0f) == 8.0f);
    printf("%.6f %.6f %.6f\n", sqrt(2.0), exp(2.0), log(10.0));
    printf("%.6f %.6f %.3e\n", sin(1.0), atan(1.0) * 4, pow(10.0, 20.0));
    /* 17 significant digits identify a double exactly; 9 do the same for a float on the next line. */
    printf("%.17g %.17g\n", DBL_EPSILON, DBL_MIN);
    printf("%.9g %.9g\n", FLT_EPSILON, FLT_MAX);
    printf("done\n");
    return 0;
}
