// Classes that write no destructor while a base or member needs one: their
// implicit destructor destroys members and bases in reverse order, and takes
// the table slot of a virtual destructor of a base, at every depth.
#include <stdio.h>
#include <string.h>
#include <new>

#include "check.h"

static char trail[256];
static void note(const char* s)
{
    if (strlen(trail) + strlen(s) + 2 < sizeof trail) {
        strcat(trail, s);
        strcat(trail, " ");
    }
}
static void show(const char* what, const char* want, int line)
{
    printf("%-10s %s\n", what, trail);
    check(strcmp(trail, want) == 0, what, line);
    trail[0] = 0;
}

struct M {
    const char* id;
    M() : id("m") {}
    ~M() { note(id); }
};
struct N {
    const char* id;
    N() : id("n") {}
    ~N() { note(id); }
};

// One virtual destructor at the root; the classes below it write none.
struct B {
    virtual ~B() { note(kind()); }
    virtual const char* kind() { return "~B"; }
};
struct D : B { M m; };
struct D2 : D { N n; };
struct D3 : D {};
struct D4 : D { ~D4() { note("~D4"); } };
struct R : B { M ms[2]; R() { ms[0].id = "m0"; ms[1].id = "m1"; } };
struct K : B { const char* kind() { return "K"; } };  // the table is B's again in ~B

// Several bases, each with a virtual destructor.
struct A1 { virtual ~A1() { note("~A1"); } };
struct A2 { virtual ~A2() { note("~A2"); } int pad; };
struct E : A1, A2 { M m; };
struct E2 : E { N n; };

// Nothing virtual: the member and base need destruction, nothing more.
struct P { M m; };
struct Q : P { N n; };
struct S { Q q; M m; };

struct Holder : B { struct { M t; } w; };  // a member of an unnamed class

// Destructors declared "= default" are the implicit ones.
struct V { virtual ~V() = default; };
struct VD : V { M m; ~VD() = default; };
struct VE : V { N n; };
struct F { M m; ~F() = default; };

struct Outer {
    struct Inner : B { N n; };
};

static void virtual_through_base()
{
    B* p = new D;
    delete p;
    show("D", "m ~B ", __LINE__);
    p = new D2;
    delete p;
    show("D2", "n m ~B ", __LINE__);
    p = new D3;
    delete p;
    show("D3", "m ~B ", __LINE__);
    p = new D4;
    delete p;
    show("D4", "~D4 m ~B ", __LINE__);
    D* d = new D2;
    delete d;
    show("D2 as D", "n m ~B ", __LINE__);
    p = new R;
    delete p;
    show("R", "m1 m0 ~B ", __LINE__);
    p = new K;
    delete p;
    show("K", "~B ", __LINE__);
    p = new Holder;
    delete p;
    show("Holder", "m ~B ", __LINE__);
    p = new Outer::Inner;
    delete p;
    show("Inner", "n ~B ", __LINE__);
}

static void several_bases()
{
    A1* a = new E;
    delete a;
    show("E as A1", "m ~A2 ~A1 ", __LINE__);
    A2* b = new E;
    delete b;
    show("E as A2", "m ~A2 ~A1 ", __LINE__);
    b = new E2;
    delete b;
    show("E2 as A2", "n m ~A2 ~A1 ", __LINE__);
    E* e = new E2;
    delete e;
    show("E2 as E", "n m ~A2 ~A1 ", __LINE__);
}

static void locals_and_arrays()
{
    { Q q; }
    show("Q local", "n m ", __LINE__);
    { Q qs[2]; qs[0].n.id = "n0"; qs[1].n.id = "n1"; }
    show("Q array", "n1 m n0 m ", __LINE__);
    { S s; }
    show("S local", "m n m ", __LINE__);
    Q* q = new Q;
    delete q;
    show("Q delete", "n m ", __LINE__);
    Q* qa = new Q[2];
    delete[] qa;
    show("Q delete[]", "n m n m ", __LINE__);
    { D d; D2 d2; }
    show("D locals", "n m ~B m ~B ", __LINE__);
    for (int i = 0; i < 2; i++) {
        D3 d3;
        if (i == 0)
            continue;
        break;
    }
    show("D3 loop", "m ~B m ~B ", __LINE__);
}

static void defaulted()
{
    V* p = new VD;
    delete p;
    show("VD", "m ", __LINE__);
    p = new VE;
    delete p;
    show("VE", "n ", __LINE__);
    p = new V;
    delete p;
    show("V", "", __LINE__);
    { F f; VD d; }
    show("F VD", "m m ", __LINE__);
}

static void local_class()
{
    struct L : B { M m; };
    B* p = new L;
    delete p;
    show("local", "m ~B ", __LINE__);
}

static void explicit_call()
{
    void* space[sizeof(D2) / sizeof(void*) + 1];
    D2* d = new (space) D2;
    d->~D2();
    show("~D2()", "n m ~B ", __LINE__);
    B* b = new (space) D;
    b->~B();
    show("b->~B()", "m ~B ", __LINE__);
}

// Static objects: the trail of the first destroyed is printed by the last.
struct Printer { ~Printer() { printf("exit       %s\n", trail); } };
struct Last { Printer p; };
static Last last;
static D2 at_exit;

int main()
{
    virtual_through_base();
    several_bases();
    locals_and_arrays();
    defaulted();
    local_class();
    explicit_call();
    printf("%s\n", failures ? "FAILED" : "ok");
    return 0;
}
