/* Double and float variables held in registers that receive the result of
   an arithmetic operation: the variable on the left, on the right (its old
   value must be read before the result is written), on both sides, in a
   chained assignment, and a float stored
   from a double operation. */
#include <stdio.h>

#include "check.h"

static volatile double seed_of_run = 3.0;

static double sides(double a, double b)
{
    double x = a, y = b, z = 0;
    int i;
    for (i = 0; i < 2; i++) {
        x = x - y;   /* left */
        y = a - y;   /* right: a - old y */
        z = y / z;   /* right as divisor */
        z = x * x;   /* both */
        x = y + x;
        x = y * 2;
        y = x + y;
    }
    return x * 1000 + y * 10 + z;
}

static float narrow(float f, double d)
{
    float g = f, h = 0;
    int i;
    for (i = 0; i < 3; i++) {
        h = g - h;
        g = h * (float)d;
        h = (float)(d - h);
    }
    return g + h;
}

static double chained(double a, double b)
{
    double p, q, r = 1;
    int i;
    for (i = 0; i < 2; i++) {
        p = q = a * b + r;
        r = r - (p + q);
    }
    return p * 100 + q + r;
}

int main(void)
{
    double s = seed_of_run;
    /* a = 3, b = 1:
       i = 0: x = 2, y = 2, z = 2 / 0 -> inf, z = 4, x = 4, x = 4, y = 6
       i = 1: x = -2, y = -3, z = -3 / 4, z = 4, x = -5, x = -6, y = -9 */
    CHECK(sides(s, 1.0) == -6 * 1000 + -9 * 10 + 4);
    /* g = 2, d = 3: h = 2, g = 6, h = 1; h = 5, g = 15, h = -2; h = 17, g = 51, h = -14 */
    CHECK(narrow((float)(s - 1.0), s) == 37.0f);
    /* a = 3, b = 2: p = q = 7, r = -13; p = q = -7, r = 1 */
    CHECK(chained(s, 2.0) == -7 * 100 + -7 + 1);
    printf("cg_float_target: %d failures\n", failures);
    return failures != 0;
}
