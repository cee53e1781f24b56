#include <stdio.h>

/* Return of the floating types: values converted to the result type. */
double ret_double(int v) { return v; }
float ret_float(double v) { return v; }
double ret_sum(double a, double b) { return a + b; }
int ret_trunc(double v) { return v; }

/* Results converted between floating and integer types of every width. */
char c_of_d(double d) { return d; }
unsigned char uc_of_d(double d) { return d; }
short s_of_f(float f) { return f; }
long long ll_of_d(double d) { return d; }
unsigned long long ull_of_d(double d) { return d; }
double d_of_ull(unsigned long long v) { return v; }
float f_of_ll(long long v) { return v; }
unsigned u_of_d(double d) { return d; }

int main()
{
    printf("double %.3f\n", ret_double(7));
    printf("float %.3f\n", ret_float(2.5));
    printf("sum %.3f\n", ret_sum(1.25, 2.5));
    printf("trunc %d %d\n", ret_trunc(3.99), ret_trunc(-3.99));
    printf("%d %d %d %lld %llu %.1f %.1f %u\n", c_of_d(65.7), uc_of_d(200.9), s_of_f(-1234.5f), ll_of_d(-1e12),
           ull_of_d(1e19), d_of_ull(18446744073709551615ULL), f_of_ll(-5), u_of_d(4000000000.0));
    return 0;
}
