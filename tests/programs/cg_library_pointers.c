/* Addresses of run-time library functions, and of functions returning double, taken as values:
   in static tables, in locals (initialised and assigned), as arguments, in structures and
   arrays, from returns and conditionals, called through and compared. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "check.h"

typedef double (*unary)(double);

/* Each argument is chosen so that the exact result fits a double, which is why main can compare
   with != and no tolerance: 2.5 squared is 6.25, and floor of -2.5 is -3, where mere truncation
   would give -2. */
static const struct {
    const char* name;
    unary f;
    double arg, want;
} k_math[] = {
    { "sqrt", sqrt, 6.25, 2.5 },
    { "floor", floor, -2.5, -3.0 },
    { "ceil", ceil, 2.25, 3.0 },
    { "fabs", fabs, -7.0, 7.0 },
    { "cos", cos, 0.0, 1.0 },
};

static size_t (*const k_length)(const char*) = strlen;

static double apply(unary f, double x)
{
    return f(x);
}

static int apply_int(int (*f)(int), int x)
{
    return f(x);
}

static double twice(double x)
{
    return 2 * x;
}

/* Nonzero i yields the function defined here, zero the library's, so one return type carries both
   kinds of address. */
static unary pick(int i)
{
    if (i)
        return twice;
    return floor;
}

struct ops {
    int (*compare)(const void*, const void*, size_t);
    int (*to_int)(const char*);
};

static int by_value(const void* a, const void* b)
{
    /* The two tests give -1, 0 or 1, where x - y could overflow for values far apart. */
    int x = *(const int*)a, y = *(const int*)b;
    return (x > y) - (x < y);
}

int main(void)
{
    for (int i = 0; i < (int)(sizeof k_math / sizeof k_math[0]); i++) {
        double r = k_math[i].f(k_math[i].arg);
        if (r != k_math[i].want)
            printf("FAIL %s(%g) = %g\n", k_math[i].name, k_math[i].arg, r);
        CHECK(apply(k_math[i].f, k_math[i].arg) == k_math[i].want);
    }
    CHECK(k_length("seven c") == 7);

    unary local = sqrt;
    CHECK(local(81.0) == 9.0);
    /* C makes pointers to the same function compare equal, however each address was obtained. */
    CHECK(local == sqrt);
    CHECK(local != floor);
    local = floor;
    CHECK(local(1.75) == 1.0);
    CHECK(apply(sqrt, 2.25) == 1.5);
    CHECK(apply_int(abs, -12) == 12);

    int (*print)(const char*) = puts;
    print("through puts");
    /* The pointer type must keep the ellipsis, since a variadic function has to be called through
       a variadic type. */
    int (*format)(const char*, ...) = printf;
    format("through printf: %d %s\n", 42, "ok");

    unary assigned[3];
    struct { unary f; } holder;
    assigned[0] = twice;
    assigned[1] = sqrt;
    /* The condition is constantly 0, so ceil is stored and 3.5 gives 4. */
    assigned[2] = 0 ? twice : ceil;
    holder.f = twice;
    CHECK(assigned[0](1.5) == 3.0);
    CHECK(assigned[1](16.0) == 4.0);
    CHECK(assigned[2](3.5) == 4.0);
    CHECK(holder.f(2.0) == 4.0);
    CHECK(pick(1)(3.0) == 6.0);
    CHECK(pick(0)(3.5) == 3.0);
    local = twice;
    CHECK(local(0.25) == 0.5);
    CHECK(local == twice && local != sqrt);

    struct ops o = { memcmp, atoi };
    /* Length 3 stops before the differing fourth character; length 4 reaches it, and 'd' < 'e'
       makes the result negative. */
    CHECK(o.compare("abcd", "abce", 3) == 0);
    CHECK(o.compare("abcd", "abce", 4) < 0);
    CHECK(o.to_int("-345") == -345);

    int values[] = { 5, -2, 9, 0, 3 };
    void (*sort)(void*, size_t, size_t, int (*)(const void*, const void*)) = qsort;
    sort(values, 5, sizeof values[0], by_value);
    printf("sorted %d %d %d %d %d\n", values[0], values[1], values[2], values[3], values[4]);

    printf("%d failures\n", failures);
    return 0;
}
