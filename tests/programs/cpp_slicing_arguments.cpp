// A derived object passed by value to a base-class parameter, or copied or assigned to a base-class
// object: the base subobject is what is copied, by the base's copy constructor where it has one.
#include "check.h"

static int copies;
struct B {
    int x;
    B(int v = 1) : x(v) {}
    B(const B& o) : x(o.x + 100) { copies++; }
    virtual int f() const { return x; }
};
struct D : B {
    int y;
    D() : B(5), y(7) {}
    int f() const override { return y; }
};
struct P { int a; };
struct Pad { int pad[3]; };
struct Q : Pad, P { int b; };

static int take(B b) { return b.f(); }
static int takep(P p) { return p.a; }
static int both(P p, B b, int k) { return p.a * 100 + b.x + k; }

int main()
{
    D d;
    Q q;
    q.pad[0] = q.pad[1] = q.pad[2] = 9;
    q.a = 3;
    q.b = 4;
    CHECK(take(d) == 105 && copies == 1);
    CHECK(takep(q) == 3);
    CHECK(both(q, d, 2) == 407 && copies == 2);
    B b = d;
    CHECK(b.f() == 105 && copies == 3);
    P p = q;
    P p2;
    p2.a = 0;
    p2 = q;
    CHECK(p.a == 3 && p2.a == 3);
    printf("%d %d %d %d\n", take(d), takep(q), both(q, d, 1), failures);
    return failures;
}
