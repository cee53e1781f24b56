/* Using-declarations of base member functions join the derived class's own
   overloads: calls through objects, pointers, inside members, operators. */
#include <stdio.h>
#include "check.h"

struct Base {
    int get(int x) { return 100 + x; }
    int get(const char* s) { return s[0]; }
    int operator+(int x) const { return 1000 + x; }
    int twice(int x) const { return 2 * x; }
};

struct Derived : Base {
    using Base::get;
    int get(double d) { return (int)(d * 10); }
    using Base::operator+;
    int operator+(double d) const { return 2000 + (int)d; }
    int inside() { return get(3) + get(0.5); }
};

// The using-declaration written after the class's own overload.
struct After : Base {
    int get(double d) { return (int)(d * 10) + 1; }
    using Base::get;
};

// The derived function with the base's signature hides the base's.
struct Hiding : Base {
    using Base::get;
    int get(int x) { return 300 + x; }
};

// A second base first: the chosen base function gets its own subobject.
struct Pad {
    int pad[3];
};
struct Second : Pad, Base {
    int own;
    using Base::get;
    int get(double d) { return (int)d + own; }
    int inside() { return get(6) + get(1.0); }
    int through(Second* q) { return q->get(8); }
};

// Through two levels of using-declarations.
struct Deeper : Derived {
    using Derived::get;
    int get(long long v) { return (int)v + 50; }
};

struct Holder {
    int v;
    int value(int x) const { return v + x; }
};
struct Offset : Pad, Holder {
    using Holder::value;
    int value(double d) const { return (int)d; }
};

int main(void)
{
    Derived d;
    CHECK(d.get(3) == 103);
    CHECK(d.get(2.5) == 25);
    CHECK(d.get("A") == 'A');
    Derived* p = &d;
    CHECK(p->get(4) == 104);
    CHECK(p->get(1.5) == 15);
    CHECK(d.inside() == 108);
    CHECK((d + 1) == 1001);
    CHECK((d + 2.0) == 2002);
    CHECK(d.twice(4) == 8);

    After a;
    CHECK(a.get(3) == 103);
    CHECK(a.get(2.5) == 26);
    After* pa = &a;
    CHECK(pa->get(7) == 107);

    Hiding h;
    CHECK(h.get(3) == 303);
    CHECK(h.get("B") == 'B');

    Second s;
    s.own = 7;
    CHECK(s.get(5) == 105);
    CHECK(s.get(5.0) == 12);
    CHECK(s.inside() == 106 + 8);
    CHECK(s.through(&s) == 108);
    Second* ps = &s;
    CHECK(ps->get(9) == 109);

    Deeper e;
    CHECK(e.get(3) == 103);
    CHECK(e.get(0.5) == 5);
    CHECK(e.get(3LL) == 53);

    Offset o;
    o.v = 40;
    CHECK(o.value(2) == 42);
    CHECK(o.value(2.0) == 2);
    const Offset& co = o;
    CHECK(co.value(3) == 43);

    printf("%d %d %d %d\n", d.get(3), a.get(3), s.get(5), o.value(2));
    printf("%d failures\n", failures);
    return 0;
}
