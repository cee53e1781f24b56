// Classes returned by value from member functions and from free functions,
// of 1, 2, 4, 8 and 12 bytes, with and without constructors of their own:
// the result lands whole in the object it initialises or is assigned to,
// and members read straight from the call's result.
#include "check.h"

struct One { char c; };
struct Two { short s; };
struct Four { int i; };
struct Pair { int a, b; };
struct Triple { int a, b, c; };
struct Built {
    int x, y;
    Built(int a, int b) : x(a), y(b) {}
};

struct Maker {
    int base;
    One one() const { One r; r.c = (char)(base + 1); return r; }
    Two two() const { Two r; r.s = (short)(base + 2); return r; }
    Four four() const { Four r; r.i = base + 4; return r; }
    Pair pair() const { Pair r; r.a = base; r.b = -base; return r; }
    Triple triple() const { Triple r; r.a = 1; r.b = base; r.c = 3; return r; }
    Built built() const { return Built(base, base * 2); }
    Maker self() const { return *this; }
};

static Built make_built(int k) { return Built(k, k + 1); }
static Built sum(Built p, Built q) { return Built(p.x + q.x, p.y + q.y); }

int main()
{
    Maker m;
    m.base = 10;
    One o = m.one();
    Two t = m.two();
    Four f = m.four();
    Pair p = m.pair();
    Triple r = m.triple();
    Built b = m.built();
    CHECK(o.c == 11);
    CHECK(t.s == 12);
    CHECK(f.i == 14);
    CHECK(p.a == 10 && p.b == -10);
    CHECK(r.a == 1 && r.b == 10 && r.c == 3);
    CHECK(b.x == 10 && b.y == 20);
    CHECK(m.pair().b == -10);
    CHECK(m.built().y == 20);
    CHECK(m.self().base == 10);
    Built c(0, 0);
    c = m.built();
    CHECK(c.x == 10 && c.y == 20);
    Built d = make_built(3);
    CHECK(d.x == 3 && d.y == 4);
    Built e = sum(make_built(1), m.built());
    CHECK(e.x == 11 && e.y == 22);
    Maker* mp = &m;
    Pair q = mp->pair();
    CHECK(q.a == 10);
    printf("class results: %d failures\n", failures);
    return 0;
}
