// Implicit copy constructors and copy assignments copy each base and member through its
// own copy constructor or operator=, preferring those that take a const source.
#include <stdio.h>
// Copies and assigns objects whose classes leave those operations to the compiler, and tracks
// which hand-written copy functions run in their bases and members. The counters are shared and
// keep running until main resets them, so an extra copy between two checks shifts the later
// totals.
static int fails;
#define CHECK(e, v) do { long long _v = (long long)(e); if (_v != (long long)(v)) { printf("FAIL %s:%d %s = %lld\n", __FILE__, __LINE__, #e, _v); fails++; } } while (0)
static int copies, assigns;
// The offsets show how a value arrived: 1 becomes 101 by construction and 1001 by assignment.
struct A { int v; A() : v(1) {} A(const A& o) : v(o.v + 100) { copies++; } A& operator=(const A& o) { v = o.v + 1000; assigns++; return *this; } };
struct B : A { int w; };
struct C { A a; int n; };
struct D : B { C c; };
static int byval(B b) { return b.v; }
static int byvalc(C c) { return c.a.v; }
static int which;
// P(P&) would suit a non-const source better, but the implicit copy constructors of Q and R take a
// const source, so 2 is expected even for the non-const q.
struct P { P() {} P(P&) { which = 1; } P(const P&) { which = 2; } };
struct Q : P {};
struct R { P p; };
static int wa;
struct PA { PA& operator=(PA&) { wa = 1; return *this; } PA& operator=(const PA&) { wa = 2; return *this; } };
struct QA : PA {};
struct Arr { A items[3]; int tag; };
struct Nest { B b; C c; int k; };
// A copy logs the id and an assignment the id plus 10; order has eight slots and n is not checked
// against them.
struct Log { int id; static int order[8]; static int n; Log() : id(0) {} Log(const Log& o) : id(o.id) { order[n++] = id; }
             Log& operator=(const Log& o) { id = o.id; order[n++] = id + 10; return *this; } };
int Log::order[8]; int Log::n;
struct Three { Log x, y, z; };
struct Poly { A a; int n; virtual int id() { return 1; } virtual ~Poly() {} };
struct PolyD : Poly { int m; int id() { return 2; } };
static C make_c() { C c; c.n = 9; return c; }
static B pass_back(B b) { return b; }
int main() {
    B b;
    C c;
    byval(b);
    byvalc(c);
    B b2(b);
    // One copy each for the two by-value arguments and b2.
    CHECK(copies, 3);
    CHECK(b2.v, 101);
    B b3 = b;
    CHECK(copies, 4);
    D d;
    // D holds two A objects, one through B and one in c, so the count goes from 4 to 6.
    D d2(d);
    CHECK(copies, 6);
    CHECK(d2.v, 101); CHECK(d2.c.a.v, 101);
    b3 = b2;
    CHECK(assigns, 1);
    CHECK(b3.v, 1101);
    c.n = 5;
    C c2; c2 = c;
    CHECK(assigns, 2); CHECK(c2.n, 5); CHECK(c2.a.v, 1001);
    d2 = d;
    CHECK(assigns, 4);
    Q q;
    Q q2(q);
    CHECK(which, 2);
    const Q cq;
    which = 0;
    Q q3(cq);
    CHECK(which, 2);
    R r; which = 0; R r2(r); CHECK(which, 2);
    QA qa, qb; qb = qa; CHECK(wa, 2);
    copies = 0; assigns = 0;
    Arr a1; a1.tag = 4;
    // An array member is copied element by element, giving three copies.
    Arr a2(a1);
    CHECK(copies, 3); CHECK(a2.items[2].v, 101); CHECK(a2.tag, 4);
    Arr a3; a3 = a1;
    CHECK(assigns, 3); CHECK(a3.items[1].v, 1001); CHECK(a3.tag, 4);
    copies = 0; assigns = 0;
    Nest n1; n1.k = 6; n1.c.n = 8;
    Nest n2 = n1;
    CHECK(copies, 2); CHECK(n2.k, 6); CHECK(n2.c.n, 8); CHECK(n2.b.v, 101);
    n2 = n1;
    CHECK(assigns, 2); CHECK(n2.c.a.v, 1001);
    Three t1; t1.x.id = 1; t1.y.id = 2; t1.z.id = 3;
    Three t2(t1);
    // Members go in declaration order, so the log reads 1, 2, 3, then 11, 12, 13.
    t2 = t1;
    CHECK(Log::n, 6);
    CHECK(Log::order[0] * 100 + Log::order[1] * 10 + Log::order[2], 123);
    CHECK(Log::order[3], 11); CHECK(Log::order[4], 12); CHECK(Log::order[5], 13);
    copies = 0;
    C c3 = make_c();
    CHECK(c3.n, 9);
    B b4 = pass_back(b);
    // Each copy adds 100 and some may be elided, so only a lower bound is checked.
    CHECK(b4.v > 100, 1);
    const B cb{};
    B b5(cb);
    CHECK(b5.v, 101);
    C c4 = c3, c5(c4);
    CHECK(c5.n, 9);
    B barr[2] = {b, b};
    CHECK(barr[1].v, 101);
    copies = 0; assigns = 0;
    Poly v1, v2; v1.n = 3;
    v2 = v1;
    PolyD pd1, pd2; pd1.m = 4; pd1.n = 5;
    pd2 = pd1;
    PolyD pd3(pd1);
    Poly *pv = &pd3;
    // pd3 makes the one copy; v2 and pd2 make the two assignments.
    CHECK(copies, 1); CHECK(assigns, 2); CHECK(v2.n, 3); CHECK(pd2.m * 10 + pd2.n, 45);
    CHECK(pv->id(), 2); CHECK(pd3.m, 4); CHECK(pd3.a.v, 101);
    printf("done %d\n", fails);
    return 0;
}
