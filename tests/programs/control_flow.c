/*
 * Small integer functions use different loop and jump forms, and main prints their results without
 * checking them.
 */
#include <stdio.h>

int fact(int n)
{
    if (n <= 1)
        return 1;
    return n * fact(n - 1);
}

int fib(int n)
{
    int a = 0;
    int b = 1;
    int i = 0;
    /* a and b are neighbouring Fibonacci numbers, so after n rounds a is the nth. For n of 0 or
       less it stays 0. */
    while (i < n) {
        int t = a + b;
        a = b;
        b = t;
        i++;
    }
    return a;
}

int gcd(int a, int b)
{
    /* 48 and 18 become 18 and 12, then 12 and 6, then 6 and 0, giving 6. */
    while (b != 0) {
        int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

int collatz(int n)
{
    int steps = 0;
    /* The body runs before the test, so starting at 1 goes through 4 and 2 and takes 3 steps. */
    do {
        if (n % 2 == 0)
            n = n / 2;
        else
            n = 3 * n + 1;
        steps++;
    } while (n != 1);
    return steps;
}

int first_over(int limit)
{
    int i;
    for (i = 0;; i++) {
        if (i * i > limit)
            break;
    }
    return i;
}

int sum_odd(int n)
{
    int s = 0;
    int i;
    for (i = 0; i < n; i++) {
        if (i % 2 == 0)
            continue;
        s += i;
    }
    return s;
}

int with_goto(int n)
{
    int k = 0;
again:
    k += n;
    n--;
    if (n > 0)
        goto again;
    return k;
}

int main()
{
    printf("fact %d %d %d\n", fact(0), fact(5), fact(10));
    printf("fib %d %d\n", fib(10), fib(30));
    printf("gcd %d %d\n", gcd(48, 18), gcd(17, 5));
    printf("collatz %d %d\n", collatz(6), collatz(27));
    printf("first_over %d\n", first_over(50));
    printf("sum_odd %d\n", sum_odd(10));
    printf("goto %d\n", with_goto(4));
    printf("nested %d\n", gcd(fact(5), fib(12)));
    return 0;
}
