// Class conversions: conversion functions to int, bool and double used in
// initialisers, assignments, arguments, conditions, ! and arithmetic;
// converting constructors building the argument for a class parameter (by
// value and by const reference) and the object of a copy-initialisation;
// an explicit constructor never converts, so the other overload is chosen.
#include "check.h"

struct Meters {
    int v;
    Meters(int x) : v(x) {}
    operator int() const { return v; }
};
struct Flag {
    int on;
    operator bool() const { return on != 0; }
};
struct Ratio {
    int a, b;
    operator double() const { return (double)a / b; }
};
struct Money {
    int cents;
    Money(int c) : cents(c) {}
    Money(double d) : cents((int)(d * 100)) {}
};
struct Exact {
    int v;
    explicit Exact(int x) : v(x) {}
};

static int twice(int k) { return 2 * k; }
static double half(double d) { return d / 2; }
static int total(Money a, const Money& b) { return a.cents + b.cents; }
static int pick(Exact e) { return e.v; }
static int pick(long k) { return 1000 + (int)k; }

int main()
{
    Meters m(7);
    int i = m;
    CHECK(i == 7);
    CHECK(twice(m) == 14);
    CHECK(m + 1 == 8);
    CHECK(m * m - 9 == 40);
    i = Meters(3);
    CHECK(i == 3);
    Flag f;
    f.on = 0;
    int seen = 0;
    if (f)
        seen = 1;
    CHECK(seen == 0);
    CHECK(!f);
    f.on = 5;
    if (f)
        seen = 2;
    CHECK(seen == 2);
    CHECK(!!f);
    while (f)
        f.on = 0;
    CHECK(f.on == 0);
    Ratio r;
    r.a = 1;
    r.b = 4;
    double d = r;
    CHECK(d == 0.25);
    CHECK(half(r) == 0.125);
    CHECK(r * 2 == 0.5);
    CHECK(total(5, 2.5) == 255);
    int k = 3;
    CHECK(total(k++, Money(1)) == 4 && k == 4);
    Money w = 9;
    CHECK(w.cents == 9);
    CHECK(pick(Exact(4)) == 4);
    CHECK(pick(7) == 1007);
    printf("conversions: %d failures\n", failures);
    return 0;
}
