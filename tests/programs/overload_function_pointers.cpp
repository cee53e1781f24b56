// A function named where a function pointer is wanted: the overload of the pointer's type.
#include "check.h"

// The four overloads compute different things, so a result tells which one was taken: f(3) is 4 as
// int but 6.0 as double.
static int f(int x) { return x + 1; }
static double f(double x) { return x * 2; }
static int f(int x, int y) { return x * y; }
static long f(long x) { return x - 1; }

static int use(int (*p)(int), int v) { return p(v); }
static double used(double (*p)(double), double v) { return p(v); }
static int use2(int (*p)(int, int)) { return p(6, 7); }

typedef double (*DoubleFn)(double);
int (*global_int)(int) = f;
DoubleFn global_double = &f;
// The element type picks the overload for each entry, here the product of two ints.
static int (*table[])(int, int) = { f, f };

struct S {
    static int g(int x) { return x * 10; }
    static int g(char c) { return c + 100; }
};

// The return type picks the overload, so pick()(4) is 5.
static int (*pick())(int) { return f; }

int main()
{
    int (*p)(int) = f;
    CHECK(p(3) == 4);
    double (*q)(double) = f;
    CHECK(q(3.0) == 6.0);
    int (*r)(int, int) = &f;
    CHECK(r(3, 5) == 15);
    long (*l)(long) = f;
    CHECK(l(10L) == 9L);
    // Plain assignment selects by the pointer's type just as initialisation does.
    p = f;
    CHECK(p(10) == 11);
    q = &f;
    CHECK(q(1.5) == 3.0);
    CHECK(global_int(1) == 2);
    CHECK(global_double(4.0) == 8.0);
    CHECK(table[1](2, 3) == 6);
    CHECK(use(f, 7) == 8);
    CHECK(used(f, 4.0) == 8.0);
    CHECK(used(&f, 0.25) == 0.5);
    CHECK(use2(f) == 42);
    // The cast's target type makes the choice, as no variable or parameter does so here.
    CHECK(static_cast<int (*)(int)>(f)(1) == 2);
    CHECK(static_cast<double (*)(double)>(&f)(2.5) == 5.0);
    CHECK(((long (*)(long))f)(5L) == 4L);
    CHECK((int (*)(int, int))f == r);
    CHECK(static_cast<DoubleFn>(f) == q);
    int (*sg)(int) = S::g;
    // A static member has an ordinary function pointer type; char selects the second g, so '\1'
    // gives 101.
    int (*sc)(char) = &S::g;
    CHECK(sg(2) == 20);
    CHECK(sc('\1') == 101);
    CHECK(pick()(4) == 5);
    printf("done %d\n", failures);
    return 0;
}
