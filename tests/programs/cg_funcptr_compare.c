/*
 * Calls functions through pointers held in a local, a parameter and an array, then compares
 * pointers with function names; p equals add and ops[1] differs from it, so the last line prints
 * 2.
 */
#include <stdio.h>

int add(int a, int b) { return a + b; }
int mul(int a, int b) { return a * b; }
int apply(int (*f)(int, int), int a, int b) { return f(a, b); }
typedef long long (*Big)(long long, int, int, int, int, int);
long long six(long long a, int b, int c, int d, int e, int f) { return a + b + c + d + e + f * 100; }

int main()
{
    int (*ops[2])(int, int);
    int (*p)(int, int) = add;
    Big b = six;
    int i;
    ops[0] = add;
    ops[1] = mul;
    printf("%d %d %d\n", p(2, 3), apply(mul, 6, 7), apply(p, 10, 20));
    for (i = 0; i < 2; i++)
        printf("%d ", ops[i](5, 9));
    printf("\n%lld\n", b(10000000000LL, 1, 2, 3, 4, 5));
    printf("%d\n", (p == add) + (ops[1] != add));
    return 0;
}
