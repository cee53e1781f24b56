// Virtual functions of a shared base overridden on one path and called on
// another (the overrider takes its own subobject as this), overriders
// further down, and classes whose bases are themselves virtual bases.
#include <stdio.h>
#include <string.h>
#include "check.h"
struct A { int a; A() : a(1) {} virtual int f() { return 1; } virtual int g() { return a; } virtual ~A() {} };
struct B : virtual A { int b; B() : b(2) {} int f() { return 10 + b; } };
struct C : virtual A { int c; C() : c(3) {} int g() { return 20 + c + a; } };
struct D : B, C { int d; D() : d(4) {} };
struct E : D { int e; E() : e(5) {} int f() { return 30 + e + b; } };
struct F : virtual B, virtual C { int x; F() : x(6) {} int g() { return 40 + x + c; } };
struct G : F { int y; G() : y(7) { a = 9; } };
static int callf(A* p) { return p->f(); }
static int callg(A& r) { return r.g(); }
int main()
{
    D d;
    C* c = &d;
    B* b = &d;
    CHECK(c->f() == 12 && b->g() == 24 && callf(&d) == 12 && callg(d) == 24);
    CHECK(d.f() == 12 && d.g() == 24);
    E e;
    C* ce = &e;
    A* ae = &e;
    CHECK(ce->f() == 37 && ae->f() == 37 && ae->g() == 24 && e.f() == 37);
    G g;
    A* ag = &g;
    B* bg = &g;
    C* cg = &g;
    CHECK(ag->a == 9 && ag->f() == 12 && ag->g() == 49 && bg->g() == 49 && cg->f() == 12);
    CHECK(g.b == 2 && g.c == 3 && g.x == 6 && g.y == 7);
    F* fg = &g;
    CHECK(fg->f() == 12 && fg->g() == 49);
    A* heap = new G;
    CHECK(heap->g() == 40 + 6 + 3 && heap->a == 9);
    delete heap;
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
