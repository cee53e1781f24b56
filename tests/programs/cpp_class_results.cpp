// Small class values with constructors (1, 2, 4 and 8 bytes, returned in a
// register) returned by functions and used to initialise new objects,
// directly, through a reference parameter and through member functions.
#include <stdio.h>
#include "check.h"

struct One {
    char c;
    One(char v) : c(v) {}
};
struct Two {
    short s;
    Two(short v) : s(v) {}
};
struct Four {
    int v;
    Four(int b) : v(b) {}
    int get() const { return v; }
    Four next() const { return Four(v + 1); }
};
struct Eight {
    int a, b;
    Eight(int x, int y) : a(x), b(y) {}
};

static One make_one(char c) { return One(c); }
static Two make_two(short s) { return Two(s); }
static Four make_four(int k) { return Four(k); }
static Four from_ref(const Four& f) { return Four(f.get() * 2); }
static Four named_result(int k)
{
    Four f(k);
    f.v += 100;
    return f;
}
static Eight make_eight(int x) { return Eight(x, -x); }

int main()
{
    One o = make_one('q');
    CHECK(o.c == 'q');
    Two t = make_two(-300);
    CHECK(t.s == -300);
    Four f = make_four(3);
    CHECK(f.v == 3);
    Four g = from_ref(f);
    CHECK(g.v == 6);
    Four h = named_result(5);
    CHECK(h.v == 105);
    Four n = f.next();
    CHECK(n.v == 4);
    Eight e = make_eight(9);
    CHECK(e.a == 9 && e.b == -9);
    Four assigned(0);
    assigned = make_four(11);
    CHECK(assigned.v == 11);
    CHECK(make_four(12).get() == 12);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
