/* Mathematics. The functions come with the built-in header; long double is
   double, so the l forms without a row of their own are the double ones,
   and the float forms without one go through double. */
#ifndef __ZK_MATH_H
#define __ZK_MATH_H

#define HUGE_VAL (1e300 * 1e300)
#define HUGE_VALF ((float)HUGE_VAL)
#define HUGE_VALL ((long double)HUGE_VAL)
#define INFINITY HUGE_VALF
#define NAN ((float)-(HUGE_VAL * 0.0))

#define MATH_ERRNO 1
#define MATH_ERREXCEPT 2
#define math_errhandling MATH_ERRNO
#define FP_ILOGB0 (-2147483647 - 1)
#define FP_ILOGBNAN 2147483647

/* The classes as the library's _dclass and _fdclass give them. */
#define FP_INFINITE 1
#define FP_NAN 2
#define FP_NORMAL (-1)
#define FP_SUBNORMAL (-2)
#define FP_ZERO 0
#define fpclassify(x) (sizeof(x) == sizeof(float) ? _fdclass(x) : _dclass(x))
#define isnan(x) (fpclassify(x) == FP_NAN)
#define isinf(x) (fpclassify(x) == FP_INFINITE)
#define isfinite(x) (fpclassify(x) <= 0)
#define isnormal(x) (fpclassify(x) == FP_NORMAL)
#define signbit(x) (sizeof(x) == sizeof(float) ? _fdsign(x) : _dsign(x))
#define isunordered(x, y) (isnan(x) || isnan(y))
#define isgreater(x, y) (!isunordered(x, y) && (x) > (y))
#define isgreaterequal(x, y) (!isunordered(x, y) && (x) >= (y))
#define isless(x, y) (!isunordered(x, y) && (x) < (y))
#define islessequal(x, y) (!isunordered(x, y) && (x) <= (y))
#define islessgreater(x, y) (!isunordered(x, y) && ((x) < (y) || (x) > (y)))

#define fabsl(x) fabs(x)
#define powl(x, y) pow(x, y)
#define acosl(x) acos(x)
#define asinl(x) asin(x)
#define cosl(x) cos(x)
#define sinl(x) sin(x)
#define coshl(x) cosh(x)
#define sinhl(x) sinh(x)
#define ceill(x) ceil(x)
#define fmodl(x, y) fmod(x, y)
#define modfl(x, whole) modf(x, whole)
#define coshf(x) ((float)cosh(x))
#define sinhf(x) ((float)sinh(x))
#define _copysignf(x, y) copysignf(x, y)
#define _chgsignf(x) ((float)_chgsign(x))


/* Forms without a row of their own, as functions so that their names can be
   used and taken like the others'. */
typedef float float_t;
typedef double double_t;
static double nan(const char* tag) { return nanl(tag); }
static float nanf(const char* tag) { return (float)nanl(tag); }
static float lgammaf(float x) { return (float)lgamma(x); }
static float erfcf(float x) { return (float)erfc(x); }
static float expm1f(float x) { return (float)expm1(x); }
static float fdimf(float x, float y) { return (float)fdim(x, y); }
static float fmaf(float x, float y, float z) { return (float)fma(x, y, z); }
static int ilogbf(float x) { return ilogb(x); }
static float nearbyintf(float x) { return (float)nearbyint(x); }
/* The next float, step by step in the float's own bits: through double it would round back. */
static float __zk_float_step(float x, int up)
{
    union { float f; unsigned int u; } v;
    v.f = x;
    if (x == 0.0f) {
        v.u = 1;
        return up ? v.f : -v.f;
    }
    if (up == (x > 0.0f))
        v.u++;
    else
        v.u--;
    return v.f;
}
static float nextafterf(float x, float y)
{
    if (x != x || y != y)
        return x + y;
    return x == y ? y : __zk_float_step(x, y > x);
}
static float nexttowardf(float x, long double y)
{
    if (x != x || y != y)
        return (float)(x + y);
    return (double)x == y ? (float)y : __zk_float_step(x, y > x);
}
static float remainderf(float x, float y) { return (float)remainder(x, y); }
static float scalblnf(float x, long e) { return (float)scalbln(x, e); }
static float copysignf(float x, float y) { return (float)copysign(x, y); }

#define M_E 2.7182818284590452354
#define M_LOG2E 1.4426950408889634074
#define M_LOG10E 0.43429448190325182765
#define M_LN2 0.69314718055994530942
#define M_LN10 2.30258509299404568402
#define M_PI 3.14159265358979323846
#define M_PI_2 1.57079632679489661923
#define M_PI_4 0.78539816339744830962
#define M_1_PI 0.31830988618379067154
#define M_2_PI 0.63661977236758134308
#define M_2_SQRTPI 1.12837916709551257390
#define M_SQRT2 1.41421356237309504880
#define M_SQRT1_2 0.70710678118654752440

#endif
