// A derived object copied, assigned or passed by value into an object of a polymorphic base
// class without a copy constructor of its own: its base part is taken and the copy keeps its own
// class's table; an assignment leaves the target's table as it is, whatever it refers to.
#include <stdio.h>

struct B {
    int b;
    B() : b(1) { }
    virtual const char* name() const { return "B"; }
    virtual ~B() { }
};
struct D : B {
    int d;
    D() : d(2) { b = 5; }
    const char* name() const { return "D"; }
};
struct Other {
    int o;
    Other() : o(3) { }
    virtual int id() const { return 30; }
};
struct Both : Other, B {
    Both() { b = 7; o = 8; }
    const char* name() const { return "Both"; }
    int id() const { return 80; }
};
struct Holder {
    B part;
    int k;
};

static const char* by_value(B x) { return x.name(); }
static int other_value(Other x) { return x.id() + x.o; }

int main()
{
    D d;
    B b1 = d;
    B b2(d);
    B b3;
    b3 = d;
    printf("%s %d %s %d %s %d\n", b1.name(), b1.b, b2.name(), b2.b, b3.name(), b3.b);
    printf("%s\n", by_value(d));
    B& r = d;
    B b4(r);
    B* p = &b4;
    printf("%s %d\n", p->name(), p->b);
    B plain;
    plain.b = 9;
    r = plain;  // d stays a D
    printf("%s %d %d\n", r.name(), d.b, d.d);
    Both both;
    B fromBoth = both;
    Other o1 = both;
    printf("%s %d %d %d\n", fromBoth.name(), fromBoth.b, o1.id(), o1.o);
    printf("%s %d\n", by_value(both), other_value(both));
    Holder h;
    h.k = 4;
    Holder h2 = h;
    Holder h3;
    h3 = h2;
    B* hp = &h3.part;
    printf("%s %d\n", hp->name(), h3.k);
    return 0;
}
