/*
 * Prints the results of calls that take from no argument up to twelve, mix int with long long,
 * pass pointers, and nest or recurse. Nothing is checked here, so the printed numbers are the
 * whole outcome.
 */
#include <stdio.h>

int zero(void) { return 42; }
int one(int a) { return a + 1; }
long long five(int a, long long b, int c, long long d, int e) { return a + b * 2 + c * 3 + d * 4 + e * 5; }
long long twelve(int a, int b, int c, int d, int e, int f, long long g, int h, int i, long long j, int k, int l)
{
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i + 10 * j + 11 * k + 12 * l;
}
int sump(int* p, int* q, int n) { return *p + *q * n; }
/* The addition happens after the inner call returns, so depth(10000) as written has 10001
   activations open at its deepest point. */
int depth(int n) { if (n == 0) return 0; return depth(n - 1) + 1; }
long long fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
int nested(int a, int b) { return one(one(a) + one(b)) * one(a * b); }

int main()
{
    int x = 3, y = 4;
    printf("%d %d\n", zero(), one(one(one(1))));
    printf("%lld\n", five(1, 10000000000LL, 3, -4, 5));
    printf("%lld\n", twelve(1, 2, 3, 4, 5, 6, 7000000000LL, 8, 9, -10, 11, 12));
    printf("%lld\n", twelve(one(0), one(1), 3, 4, 5, 6, 7, 8, 9, 10, one(10), one(11)));
    printf("%d\n", sump(&x, &y, 10));
    printf("%d\n", depth(10000));
    printf("%lld\n", fib(25));
    printf("%d\n", nested(5, 6));
    return 0;
}
