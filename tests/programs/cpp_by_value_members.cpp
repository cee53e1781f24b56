// Class objects passed by value whose members have user copy constructors:
// the implicit copy runs each member's copy constructor, and the copy is
// destroyed once, by the class's user destructor, after the call.
#include <stdio.h>
#include <string.h>
#include "check.h"

static char trail[512];
static void note(const char* s)
{
    // The 2 counts the added space and the terminating zero. A note that does not fit is dropped
    // whole, so trail stays a terminated string.
    if (strlen(trail) + strlen(s) + 2 < sizeof trail) {
        strcat(trail, s);
        strcat(trail, " ");
    }
}
// Emptying the trail after the comparison lets each expected string list only what happened since
// the last reset. Part(int) notes nothing, so building the next object between two calls leaves no
// mark.
static void show(const char* what, const char* want, int line)
{
    printf("%-7s %s\n", what, trail);
    check(strcmp(trail, want) == 0, what, line);
    trail[0] = 0;
}

static int live;
struct Part {
    int v;
    Part(int k) : v(k) { live++; }
    // The added 100 makes a member copy visible in the value as well as in the trail: 3 becomes
    // 103, while a plain bitwise copy would still read 3.
    Part(const Part& o) : v(o.v + 100) { live++; note("cp"); }
    ~Part() { live--; note("~p"); }
};
struct Whole {
    int head;
    Part p;
    Whole(int k) : head(k), p(k) {}
    ~Whole() { note("~w"); }
};
struct Pair {
    Part a, b;
    Pair() : a(1), b(2) {}
    ~Pair() { note("~pair"); }
};
// Without a destructor of its own, Deep is destroyed through its member w, which gives "~w ~p" and
// no note for Deep itself.
struct Deep {
    Whole w;
    int tail;
    Deep() : w(5), tail(6) {}
};
// Destruction runs from the derived part to the base: the body notes "~d", then q goes, then the
// body of ~Whole, then the base's p.
struct Derived : Whole {
    Part q;
    Derived() : Whole(7), q(8) {}
    ~Derived() { note("~d"); }
};

struct Small {
    Part p;
    Small(int k) : p(k) {}
    ~Small() { note("~s"); }
};
struct Eight {
    int head;
    Part p;
    Eight(int k) : head(k), p(k) {}
    ~Eight() { note("~e"); }
};
struct Poly {
    Part p;
    Poly(int k) : p(k) {}
    virtual ~Poly() { note("~poly"); }
    virtual int get() const { return p.v; }
};
struct User {
    int base;
    int add(Whole w) const { note("in"); return base + w.p.v; }
};

static int takeSmall(Small s) { note("in"); return s.p.v; }
static int takeEight(Eight e) { note("in"); return e.head + e.p.v; }
static int takePoly(Poly p) { note("in"); return p.get(); }
// head is copied unchanged and p through its constructor, so Whole(3) gives 3 * 1000 + 103 = 3103.
static int take(Whole w) { note("in"); return w.head * 1000 + w.p.v; }
static int takePair(Pair p) { note("in"); return p.a.v + p.b.v; }
static int takeDeep(Deep d) { note("in"); return d.w.p.v + d.tail; }
static int takeDerived(Derived d) { note("in"); return d.p.v + d.q.v; }
static int twice(Whole a, Whole b) { note("in"); return a.p.v + b.p.v; }

int main()
{
    Whole w(3);
    int r = take(w);
    CHECK(r == 3103);
    CHECK(w.p.v == 3);
    show("whole", "cp in ~w ~p ", __LINE__);
    Pair pr;
    r = takePair(pr);
    CHECK(r == 203);
    show("pair", "cp cp in ~pair ~p ~p ", __LINE__);
    Deep d;
    r = takeDeep(d);
    CHECK(r == 111);
    show("deep", "cp in ~w ~p ", __LINE__);
    Derived dv;
    r = takeDerived(dv);
    CHECK(r == 215);
    show("derived", "cp cp in ~d ~p ~w ~p ", __LINE__);
    r = takeSmall(Small(4));
    // The argument is a temporary: built directly in the parameter it reads 4, copied into it 104.
    // The trail differs in the same way, so it is cleared without being compared.
    CHECK(r == 4 || r == 104);
    trail[0] = 0;
    Small sm(9);
    r = takeSmall(sm);
    CHECK(r == 109);
    show("small", "cp in ~s ~p ", __LINE__);
    Eight e8(2);
    r = takeEight(e8);
    CHECK(r == 104);
    show("eight", "cp in ~e ~p ", __LINE__);
    Poly py(3);
    r = takePoly(py);
    CHECK(r == 103);
    show("poly", "cp in ~poly ~p ", __LINE__);
    const Whole& cw = w;
    User u = {1000};
    r = u.add(cw);
    CHECK(r == 1103);
    show("member", "cp in ~w ~p ", __LINE__);
    r = twice(w, w);
    CHECK(r == 206);
    // Only the Parts of main's own objects remain: w 1, pr 2, d 1, dv 2, sm 1, e8 1 and py 1. A
    // missed or doubled destructor call on a parameter would shift this sum.
    CHECK(live == 9);
    printf("live %d r %d\n", live, r);
    trail[0] = 0;
    printf("failures %d\n", failures);
    return failures;
}
