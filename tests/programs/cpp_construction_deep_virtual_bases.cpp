#include <stdio.h>
// Virtual calls through a shared virtual base while each base of a deep chain is built and destroyed.
struct V {
    int v;
    V() : v(7) { }
    virtual const char* name() const { return "V"; }
    virtual int twice() const { return 2 * v; }
    virtual ~V() { }
};
struct W {
    virtual const char* tag() const { return "W"; }
    virtual ~W() { }
};
static void show(const char* when, const V& x) { printf("%s: %s %d\n", when, x.name(), x.twice()); }
static void tell(const char* when, const W& w) { printf("%s: tag %s\n", when, w.tag()); }

struct A : virtual V {
    int a;
    A() : a(1) { show("A()", *this); }
    ~A() { show("~A()", *this); }
    const char* name() const { return "A"; }
    int twice() const { return 100 + a; }
};
struct B : A {
    int b;
    B() : b(2) { show("B()", *this); }
    ~B() { show("~B()", *this); }
    const char* name() const { return "B"; }
};
struct C : B {
    C() { show("C()", *this); }
    ~C() { show("~C()", *this); }
    const char* name() const { return "C"; }
    int twice() const { return 300; }
};
struct D : C {
    D() { show("D()", *this); }
    ~D() { show("~D()", *this); }
    const char* name() const { return "D"; }
};

// Two bases with virtual bases under one class, two levels below the complete object.
struct P : virtual V, virtual W {
    P() { show("P()", *this); tell("P()", *this); }
    ~P() { show("~P()", *this); tell("~P()", *this); }
    const char* name() const { return "P"; }
    const char* tag() const { return "P"; }
};
struct Q : virtual V {
    Q() { show("Q()", *this); }
    ~Q() { show("~Q()", *this); }
    int twice() const { return 44; }
};
struct PQ : P, Q {
    PQ() { show("PQ()", *this); tell("PQ()", *this); }
    ~PQ() { show("~PQ()", *this); tell("~PQ()", *this); }
    const char* name() const { return "PQ"; }
    int twice() const { return 55; }
};
struct Top : PQ {
    Top() { show("Top()", *this); tell("Top()", *this); }
    ~Top() { show("~Top()", *this); tell("~Top()", *this); }
    const char* tag() const { return "Top"; }
};

// A base without a constructor or destructor of its own between the complete object and the base that sees.
struct E : A { const char* name() const { return "E"; } };
struct F : E {
    F() { show("F()", *this); }
    ~F() { show("~F()", *this); }
    const char* name() const { return "F"; }
};

int main()
{
    { C c; show("C", c); }
    printf("--\n");
    { D d; V* p = &d; show("D", *p); }
    printf("--\n");
    { B* b = new D; show("new D", *b); delete (D*)b; }
    printf("--\n");
    { Top t; show("Top", t); tell("Top", t); }
    printf("--\n");
    { PQ pq; }
    printf("--\n");
    { F f; show("F", f); }
    printf("--\n");
    { E e; show("E", e); }
    return 0;
}
