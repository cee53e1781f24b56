// typeid: of types and of expressions, compared with ==, != and before();
// an object of a class with virtual functions gives its dynamic type through
// a base pointer or reference (also of a second base, and while a base's
// constructor runs); an object of a class without them gives its static type,
// and an operand whose type is fixed is not evaluated.
#include "check.h"
#include <string.h>
#include <typeinfo>

struct Base {
    virtual ~Base() {}
    int b;
};
struct Derived : Base {
    int d;
};
struct MoreDerived : Derived {
    int m;
};
struct Other : Base {
    int o;
};
struct Plain {
    int p;
};
struct PlainDerived : Plain {
    int q;
};

// Two polymorphic bases: the second's subobject has a table pointer of its own.
struct Left {
    virtual int left() { return 1; }
    int l;
};
struct Right {
    virtual int right() { return 2; }
    int r;
};
struct Both : Left, Right {
    int right() { return 3; }
    int both;
};

typedef int Integer;
typedef Derived DerivedAlias;

struct Probe;
static const std::type_info* seen_in_base;
struct Probe : Base {
    Probe();
};
struct ProbeBase {
    virtual ~ProbeBase() {}
    ProbeBase();
};
struct ProbeDerived : ProbeBase {
};
static bool base_saw_base;
ProbeBase::ProbeBase() { base_saw_base = typeid(*this) == typeid(ProbeBase); }
Probe::Probe() { seen_in_base = &typeid(*this); }

static int calls;
static Base& counted(Base& b)
{
    calls++;
    return b;
}
static Plain& counted_plain(Plain& p)
{
    calls++;
    return p;
}

static const std::type_info& of(Base* p) { return typeid(*p); }

int main()
{
    // Types and expressions of types that are fixed.
    int i = 0;
    double x = 1.5;
    const int ci = 3;
    int& ri = i;
    CHECK(typeid(int) == typeid(int));
    CHECK(typeid(int) != typeid(unsigned));
    CHECK(typeid(int) != typeid(long long));
    CHECK(typeid(char) != typeid(signed char));
    CHECK(typeid(char) != typeid(unsigned char));
    CHECK(typeid(signed char) == typeid(signed char));
    CHECK(typeid(long) != typeid(int));
    CHECK(typeid(unsigned long) != typeid(unsigned));
    CHECK(typeid(long) == typeid(long));
    CHECK(typeid(long double) != typeid(double));
    CHECK(typeid(long long) == typeid(long long));
    CHECK(typeid(short) != typeid(int));
    CHECK(typeid(1.0) == typeid(double));
    CHECK(typeid('a') == typeid(char));
    CHECK(typeid(int) != typeid(int*));
    CHECK(typeid(int*) != typeid(int**));
    CHECK(typeid(int*) == typeid(int*));
    CHECK(typeid(i) == typeid(int));
    CHECK(typeid(x) == typeid(double));
    CHECK(typeid(x) != typeid(float));
    CHECK(typeid(ci) == typeid(int));
    CHECK(typeid(ri) == typeid(int));
    CHECK(typeid(&i) == typeid(int*));
    CHECK(typeid(i + x) == typeid(double));
    CHECK(typeid(Integer) == typeid(int));
    CHECK(typeid(DerivedAlias) == typeid(Derived));
    CHECK(typeid(bool) != typeid(unsigned char));
    CHECK(typeid(Plain) != typeid(PlainDerived));
    CHECK(typeid(Base) != typeid(Derived));

    // A class without virtual functions: the static type, through pointers and references.
    PlainDerived pd;
    Plain* pp = &pd;
    Plain& rp = pd;
    CHECK(typeid(*pp) == typeid(Plain));
    CHECK(typeid(rp) == typeid(Plain));
    CHECK(typeid(pd) == typeid(PlainDerived));
    CHECK(typeid(pp) == typeid(Plain*));

    // A class with virtual functions: the dynamic type.
    Derived d;
    MoreDerived md;
    Other o;
    Base b;
    Base* pb = &d;
    CHECK(typeid(*pb) == typeid(Derived));
    CHECK(typeid(*pb) != typeid(Base));
    pb = &md;
    CHECK(typeid(*pb) == typeid(MoreDerived));
    CHECK(typeid(*pb) != typeid(Derived));
    pb = &o;
    CHECK(typeid(*pb) == typeid(Other));
    pb = &b;
    CHECK(typeid(*pb) == typeid(Base));
    Base& rb = md;
    CHECK(typeid(rb) == typeid(MoreDerived));
    CHECK(typeid(pb) == typeid(Base*));  // a pointer's type is static
    CHECK(of(&d) == of(&d));
    CHECK(of(&d) != of(&md));
    CHECK(of(&o) == typeid(Other));
    CHECK(typeid(d) == of(&d));

    // Through the second base of a class with two.
    Both both;
    Right* pr = &both;
    Left* pl = &both;
    CHECK(typeid(*pr) == typeid(Both));
    CHECK(typeid(*pl) == typeid(Both));
    CHECK(pr->right() == 3);
    Right r;
    pr = &r;
    CHECK(typeid(*pr) == typeid(Right));

    // The operand is evaluated only when its type is read at run time.
    calls = 0;
    CHECK(typeid(counted_plain(pd)) == typeid(Plain));
    CHECK(calls == 0);
    CHECK(typeid(counted(d)) == typeid(Derived));
    CHECK(calls == 1);
    CHECK(typeid(i++) == typeid(int));
    CHECK(i == 0);

    // While a base's constructor runs the object is of the base's class.
    ProbeDerived probe;
    CHECK(base_saw_base);
    Probe pr2;
    CHECK(*seen_in_base == typeid(Probe));

    // before() is an order: never both ways, never of a type with itself.
    const std::type_info* types[] = { &typeid(int), &typeid(double), &typeid(Derived), &typeid(Base),
                                      &typeid(int*), &typeid(Both) };
    int n = (int)(sizeof types / sizeof types[0]);
    int pairs = 0;
    for (int a = 0; a < n; a++) {
        CHECK(!types[a]->before(*types[a]));
        for (int c = 0; c < n; c++)
            if (a != c && (types[a]->before(*types[c]) != types[c]->before(*types[a])))
                pairs++;
    }
    CHECK(pairs == n * (n - 1));
    // name(): the same text for the same type, whichever way typeid reached it.
    CHECK(typeid(int).name() != 0);
    CHECK(strcmp(typeid(Both).name(), typeid(*pl).name()) == 0);
    CHECK(strcmp(typeid(Derived).name(), of(&d).name()) == 0);
    CHECK(strcmp(typeid(DerivedAlias).name(), typeid(Derived).name()) == 0);
    CHECK(strcmp(typeid(ci).name(), typeid(int).name()) == 0);
    CHECK(strcmp(typeid(const char*).name(), typeid(char*).name()) != 0);
    CHECK(strcmp(typeid(Base).name(), typeid(Derived).name()) != 0);

    printf("%s\n", failures ? "FAILED" : "ok");
    return 0;
}
