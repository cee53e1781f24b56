#include <stdio.h>

/* Return of the floating types: values converted to the result type. */
double ret_double(int v) { return v; }
float ret_float(double v) { return v; }
double ret_sum(double a, double b) { return a + b; }
int ret_trunc(double v) { return v; }

int main()
{
    printf("double %.3f\n", ret_double(7));
    printf("float %.3f\n", ret_float(2.5));
    printf("sum %.3f\n", ret_sum(1.25, 2.5));
    printf("trunc %d %d\n", ret_trunc(3.99), ret_trunc(-3.99));
    return 0;
}
