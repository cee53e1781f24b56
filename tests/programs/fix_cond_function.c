/*
 * Chooses functions with ?: and prints what the chosen ones return, for both values of c. Names,
 * addresses and pointer variables are mixed as operands, and apply and pick carry the choice
 * through a parameter and a return value.
 */
#include <stdio.h>

/* ?: whose operands are functions, their addresses or function pointers:
   the value is a pointer to the chosen function, whatever its result type. */
static int f1(int x) { return x + 1; }
static int f2(int x) { return x * 10; }
static int f3(int x) { return -x; }
static double d1(double x) { return x / 2; }
static double d2(double x) { return x * 3; }
typedef int (*op)(int);
static int apply(op f, int v) { return f(v); }
static op pick(int c) { return c ? f1 : f2; }

int main(void)
{
    int c, d;
    for (c = 0; c < 2; c++) {
        int (*g)(int) = c ? f1 : f2;
        int (*p1)(int) = f1, (*p2)(int) = f2;
        int (*h)(int) = c ? p1 : p2;
        int (*k)(int) = c ? &f1 : &f2;
        double (*dp)(double) = c ? d1 : d2;
        /* 0 is a null pointer constant here, so z is null when c is 0; it is only compared, not
           called. */
        op z = c ? f1 : 0;
        printf("%d %d %d %g\n", g(3), h(4), k(5), dp(4.0));
        printf("%d %d %d\n", (c ? f1 : f2)(3), (c ? p1 : p2)(6), (!c ? f1 : p2)(7));
        printf("%d %d %d %g\n", (c ? &f1 : &f3)(8), (c ? f1 : &f3)(8), (&f2)(8), (c ? d1 : d2)(5.0));
        for (d = 0; d < 2; d++)
            printf("%d ", (c ? (d ? f1 : f2) : f3)(5));
        g = c ? f2 : f1;
        printf("%d %d %d %d\n", g(2), apply(c ? f1 : f3, 9), pick(c)(4), z != 0);
        printf("%d %d\n", (1 ? f1 : f2)(3), (0 ? f1 : f2)(3));
    }
    return 0;
}
