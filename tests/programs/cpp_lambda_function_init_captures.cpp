/*
 * Checks init-captures that hold functions: a function name or its address becomes a pointer
 * member, which is called, copied or replaced inside the closure.
 */
#include <stdio.h>
static int f(int x) { return x * 10; }
static int neg(int x) { return -x; }
static double h(double a, int b) { return a + b; }
static int apply(int (*run)(int), int v) { return run(v); }
template <class F> static int twice(F fn, int v) { return fn(fn(v)); }
int main()
{
    auto a = [g = f](int v) { return g(v) + 1; };
    auto b = [g = &f](int v) { return g(v) + 2; };
    auto c = [p = h, q = 3](double d) { return p(d, q); };
    printf("%d %d %g\n", a(4), b(5), c(0.5));
    int (*fp)(int) = neg;
    auto d = [g = fp, k = 2](int v) { return g(v) * k; };
    // d copied the pointer to neg, so d(7) stays -7 * 2 = -14.
    fp = f;
    printf("%d %d\n", d(7), fp(1));
    // g stays neg after the first call: e(1) is 10 - 1 = 9, then e(2) is -2 - 2 = -4.
    auto e = [g = f](int v) mutable { int r = g(v); g = neg; return r + g(v); };
    int e1 = e(1);
    printf("%d %d\n", e1, e(2));
    printf("%d %d\n", twice([g = neg](int v) { return g(v) + 1; }, 5), apply(f, 3));
    auto pick = [g = 1 > 0 ? &f : &neg](int v) { return g(v); };
    printf("%d\n", pick(6));
    return 0;
}
