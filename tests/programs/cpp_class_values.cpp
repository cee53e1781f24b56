// Classes as values: passed by value through the copy constructor (the copy
// destroyed at the end of the full expression), returned by value, copied
// by the implicit copy (member by member) and by one of its own, assigned.
#include <stdio.h>
#include "check.h"

static int copies, destroyed;

struct Counted {
    int v;
    Counted(int x) : v(x) {}
    Counted(const Counted& o) : v(o.v + 100) { copies++; }
    ~Counted() { destroyed++; }
    int get() const { return v; }
};

// Small and large classes without constructors: plain copies.
struct Small { int a; };
struct Big { int a; double d; char name[20]; };

struct Holder {
    Counted c;
    int extra;
    Holder(int k) : c(k), extra(k * 2) {}
};

static int by_value(Counted c) { return c.get(); }
static int by_ref(const Counted& c) { return c.get(); }
static Small make_small(int a) { Small s; s.a = a; return s; }
static Big make_big(int a)
{
    Big b;
    b.a = a;
    b.d = a / 4.0;
    for (int i = 0; i < 19; i++)
        b.name[i] = (char)('a' + i);
    b.name[19] = 0;
    return b;
}
static int big_sum(Big b) { return b.a + (int)(b.d * 4) + b.name[2]; }
static Counted make_counted(int x) { Counted c(x); return c; }

int main()
{
    Counted a(1);
    CHECK(by_ref(a) == 1 && copies == 0);
    CHECK(by_value(a) == 101);
    CHECK(copies == 1 && destroyed == 1);  // the argument's copy is gone after the call's statement
    Counted b = a;
    Counted c(a);
    CHECK(b.get() == 101 && c.get() == 101 && copies == 3);
    int before = destroyed;
    {
        Counted inner(7);
        CHECK(by_value(inner) + by_value(inner) == 214);
    }
    CHECK(destroyed == before + 3);
    CHECK(make_counted(5).get() >= 5);

    Small s = make_small(3);
    CHECK(s.a == 3);
    Small t = s;
    t.a = 9;
    CHECK(s.a == 3 && t.a == 9);
    t = s;
    CHECK(t.a == 3);
    Big g = make_big(8);
    CHECK(g.a == 8 && g.d == 2.0 && g.name[18] == 's');
    CHECK(big_sum(g) == 8 + 8 + 'c');
    Big h = g;
    h.name[0] = 'Z';
    CHECK(g.name[0] == 'a' && h.name[0] == 'Z' && h.a == 8);

    Holder x(4);
    Holder y = x;  // the implicit copy copies its member by the member's constructor
    CHECK(y.c.get() == 104 && y.extra == 8);
    printf("%d %d\n", by_value(a), a.get());
    printf("%s\n", failures ? "FAILED" : "ok");
    return 0;
}
