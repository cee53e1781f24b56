// Template argument lists written in part: the first arguments written, the
// rest deduced from the call's arguments, for function templates and member
// function templates (through objects, pointers and bases).
#include <stdio.h>
#include "check.h"

template <class R, class A> R convert(A a) { return (R)a; }
template <class R, class A, class B> R add(A a, B b) { return (R)a + (R)b; }
template <class R, class T> R first_of(const T* p) { return (R)p[0]; }

struct Scale {
    int k;
    template <class R, class A> R as(A a) const { return (R)(a * k); }
    template <class R, class A, class B> R mix(A a, B b) { return (R)a * (R)k + (R)b; }
};
struct Derived : Scale { int extra; };

int main()
{
    CHECK(convert<int>(2.5) == 2);
    CHECK(convert<double>(3) == 3.0);
    CHECK(convert<char>(321) == (char)65);
    CHECK(add<int>(1.5, 2.5) == 3);
    CHECK((add<double, int>(1, 0.5) == 1.5));
    CHECK((convert<int, double>(7.9) == 7));
    double d[2] = { 4.75, 1.0 };
    CHECK(first_of<int>(d) == 4);

    Scale s = { 2 };
    CHECK(s.as<int>(1.75) == 3);
    CHECK(s.as<double>(3) == 6.0);
    const Scale* ps = &s;
    CHECK(ps->as<long long>(5) == 10);
    CHECK(s.mix<int>(3, 0.5) == 6);
    CHECK((s.mix<double, int>(1, 0.25) == 2.25));
    Derived dv;
    dv.k = 3;
    dv.extra = 0;
    CHECK(dv.as<int>(2.5) == 7);

    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
