/* Functions: recursion, pointers to functions and tables of them,
   functions taking and returning pointers, static functions, parameters
   as local copies, and callbacks. */
#include <stdio.h>
#include <string.h>

#include "check.h"

/* Small arithmetic functions serve as targets for direct calls, recursion and calls through
   pointers. pick turns an operator character into a function, apply calls the function it is
   handed, and map runs one over an array. main combines them and checks the results against worked
   values. */
static int factorial(int n) { return n <= 1 ? 1 : n * factorial(n - 1); }
static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
static int add(int a, int b) { return a + b; }
static int sub(int a, int b) { return a - b; }
static int mul(int a, int b) { return a * b; }

typedef int (*binary)(int, int);

static int apply(binary f, int a, int b) { return f(a, b); }

static binary pick(char op)
{
    if (op == '+')
        return add;
    if (op == '-')
        return sub;
    /* Any character other than plus or minus ends up here, not just the star. */
    return mul;
}

/* Elements are overwritten in place, so successive calls compose: twice and then square take 4 to
   8 to 64. */
static void map(int* v, int n, int (*f)(int))
{
    int i;
    for (i = 0; i < n; i++)
        v[i] = f(v[i]);
}

static int twice(int x) { return 2 * x; }
static int square(int x) { return x * x; }

/* is_odd calls is_even before its definition, so this declaration has to come first. The pair
   counts n down to 0, so n must not be negative. */
static int is_even(int n);
static int is_odd(int n) { return n == 0 ? 0 : is_even(n - 1); }
static int is_even(int n) { return n == 0 ? 1 : is_odd(n - 1); }

static void bump(int n) { n++; }

/* The result is one of the two arguments, not a copy, and equal lengths give a. */
static char* longest(char* a, char* b) { return strlen(a) >= strlen(b) ? a : b; }

/* Weights 1 to 8 add up to 36 when every argument is 1. Because h is long long, its product is
   computed in 64 bits. */
static long long many(int a, int b, int c, int d, int e, int f, int g, long long h)
{
    return a + b * 2 + c * 3 + d * 4 + e * 5 + f * 6 + g * 7 + h * 8;
}

static double mix(int a, double b, float c, long long d)
{
    return a + b + c + d;
}

int main(void)
{
    CHECK(factorial(10) == 3628800);
    CHECK(fib(20) == 6765);
    CHECK(apply(add, 2, 3) == 5 && apply(sub, 2, 3) == -1);
    CHECK(pick('*')(6, 7) == 42);
    binary table[3] = { add, sub, mul };
    int i, acc = 0;
    for (i = 0; i < 3; i++)
        acc += table[i](10, 2);
    CHECK(acc == 12 + 8 + 20);
    binary f = &mul;
    CHECK((*f)(3, 3) == 9);
    CHECK(f == mul && f != add);
    int v[4] = { 1, 2, 3, 4 };
    map(v, 4, twice);
    map(v, 4, square);
    CHECK(v[0] == 4 && v[3] == 64);
    CHECK(is_even(10) && is_odd(7) && !is_even(3));
    int n = 5;
    bump(n);
    CHECK(n == 5);
    char a[] = "short", b[] = "longer";
    CHECK(longest(a, b) == b);
    CHECK(many(1, 1, 1, 1, 1, 1, 1, 1) == 36);
    CHECK(many(0, 0, 0, 0, 0, 0, 0, 10000000000LL) == 80000000000LL);
    CHECK(mix(1, 2.5, 0.5f, 4) == 8.0);
    printf("%d %d %d\n", factorial(6), fib(15), pick('-')(1, 9));
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
