// One member function name brought in from two bases by using-declarations:
// the overloads of both bases form one set, the call's arguments choose, and
// the chosen function gets its own base's subobject as this; through an
// object, a pointer, a reference, this, and unqualified inside a member; a
// function of the class's own with the same parameters hides the base's.
#include "check.h"

struct A {
    int av;
    A() : av(10) {}
    int f(int x) { return av + x; }
    int g(int x) const { return av * x; }
};
struct B {
    int bv;
    B() : bv(20) {}
    int f(const char* s) { return bv + s[0]; }
    int f(double d) { return bv + (int)(d * 10); }
    int g(const char* s) const { return bv + s[1]; }
};
struct D : A, B {
    int dv;
    D() : dv(30) {}
    using A::f;
    using B::f;
    using A::g;
    using B::g;
    int inside_int() { return f(5); }
    int inside_double() { return f(1.5); }
    int inside_text() { return f("a"); }
    int through_this() { return this->f(2) + this->f("b"); }
};
// Its own f(int) hides A's; B's stay.
struct E : A, B {
    using A::f;
    using B::f;
    int f(int x) { return 1000 + x; }
};
// The set is inherited by a class derived in turn.
struct F : D {
    int more() { return f(1) + f("c"); }
};

int main()
{
    D d;
    D* p = &d;
    D& r = d;
    const D& c = d;
    struct Case {
        int got, want;
    } cases[] = {
        { d.f(1), 11 },
        { d.f("a"), 20 + 'a' },
        { d.f(2.5), 45 },
        { p->f(3), 13 },
        { p->f("b"), 20 + 'b' },
        { r.f(0.5), 25 },
        { c.g(3), 30 },
        { c.g("xy"), 20 + 'y' },
        { d.inside_int(), 15 },
        { d.inside_double(), 35 },
        { d.inside_text(), 20 + 'a' },
        { d.through_this(), 12 + 20 + 'b' },
    };
    for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++)
        if (cases[i].got != cases[i].want)
            printf("FAIL case %u: %d, not %d\n", i, cases[i].got, cases[i].want);
    E e;
    CHECK(e.f(7) == 1007);
    CHECK(e.f("a") == 20 + 'a');
    CHECK(e.f(0.1) == 21);
    F f;
    CHECK(f.more() == 11 + 20 + 'c');
    CHECK(f.f(2.0) == 40);
    printf("%d failures\n", failures);
    return 0;
}
