// Temporaries die at the end of their full expression: each member
// initialiser, a default argument (with its call), a return value's
// expression, and the condition of a loop at each test.
#include <stdio.h>
#include <string.h>
#include "check.h"

// Records constructions, destructions and calls as words in trail and compares their order with
// the expected one. note appends a word; show prints the trail, checks it and empties it for the
// next scenario. Locals whose destructors belong to a scenario sit in a block of their own, so
// that they are gone before show runs.
static char trail[512];
static void note(const char* s)
{
    // The 2 covers the space and the terminator; a word that does not fit is dropped.
    if (strlen(trail) + strlen(s) + 2 < sizeof trail) {
        strcat(trail, s);
        strcat(trail, " ");
    }
}
static void show(const char* what, const char* want, int line)
{
    printf("%-8s %s\n", what, trail);
    check(strcmp(trail, want) == 0, what, line);
    trail[0] = 0;
}

struct Tmp {
    // Holds three characters and the terminator. A copy adds a c to the name, and no expected
    // trail has such a name, so the trails count on copies being elided.
    char id[4];
    Tmp(const char* s) { strcpy(id, s); note(id); }
    Tmp(const Tmp& o) { strcpy(id, o.id); strcat(id, "c"); note(id); }
    ~Tmp() { char t[8] = "~"; strcat(t, id); note(t); }
    int value() const { return id[0]; }
};
static Tmp foo(const char* s) { return Tmp(s); }
static int use(const Tmp& t) { note("use"); return t.value(); }

struct Two {
    int i, j;
    Two() : i(foo("a").value()), j(foo("b").value()) { note("body"); }
};
struct Base {
    int b;
    Base(int k) : b(k) { note("base"); }
};
struct Mixed : Base {
    int m;
    Tmp keep;
    // The base comes first, then m, then keep, each initialiser ending its own temporaries: ~x is
    // noted before y.
    Mixed() : Base(use(Tmp("x"))), m(use(Tmp("y"))), keep("k") { note("body"); }
};
struct Named {
    int n;
    Tmp t;
    // The default argument belongs to the caller's full expression, so z outlives the whole
    // constructor and ~z follows body, while n dies with its initialiser.
    Named(int k = use(Tmp("z"))) : n(k + use(Tmp("n"))), t(foo("t")) { note("body"); }
};

static int deflt(int a, const Tmp& t = Tmp("d")) { note("in"); return a + t.value(); }
static int ret(int k)
{
    note("ret");
    return use(Tmp(k ? "p" : "q")) + k;
}
static Tmp retobj()
{
    // The temporary from foo must live until its id has been read, hence two o's before the first
    // ~o.
    return Tmp(foo("o").id);
}

struct Defaults {
    int a, b;
    Defaults() : a(deflt(1)), b(deflt(2, Tmp("e"))) { note("body"); }
};
static Tmp pass(const Tmp& t) { note("pass"); return Tmp(t.id[0] == 'u' ? "v" : "w"); }
// Both temporaries last until use returns, then die in reverse order: ~v, ~u.
static int chain() { return use(pass(Tmp("u"))); }

struct Counter {
    int n;
    Counter(int k) : n(k) { note("C"); }
    ~Counter() { note("~C"); }
    int get() const { return n; }
};

int main()
{
    { Two t; CHECK(t.i == 'a' && t.j == 'b'); }
    show("members", "a ~a b ~b body ", __LINE__);
    { Mixed m; CHECK(m.b == 'x' && m.m == 'y'); }
    show("mixed", "x use base ~x y use ~y k body ~k ", __LINE__);
    { Named r; CHECK(r.n == 'z' + 'n'); }
    show("named", "z use n use ~n t body ~z ~t ", __LINE__);

    int v = deflt(1) + 0;
    note("next");
    CHECK(v == 1 + 'd');
    show("default", "d in ~d next ", __LINE__);
    v = deflt(2);
    v += deflt(3);
    CHECK(v == 5 + 2 * 'd');
    show("defaults", "d in ~d d in ~d ", __LINE__);

    // One full expression holds both calls, so neither d dies until the sum is done.
    v = deflt(1) + deflt(2);
    CHECK(v == 3 + 2 * 'd');
    show("oneexpr", "d in d in ~d ~d ", __LINE__);
    { Defaults dd; CHECK(dd.a == 1 + 'd' && dd.b == 2 + 'e'); }
    show("mdeflt", "d in ~d e in ~e body ", __LINE__);
    v = chain();
    CHECK(v == 'v');
    show("chain", "u pass v use ~v ~u ", __LINE__);
    v = ret(1);
    note("after");
    CHECK(v == 'p' + 1);
    show("return", "ret p use ~p after ", __LINE__);
    { Tmp o = retobj(); note("got"); }
    show("retobj", "o o ~o got ~o ", __LINE__);

    int rounds = 0;
    int k = 3;
    // The condition's temporary dies before the body runs. With k at 3 there are four tests, the
    // last seeing 0.
    while (Counter(k).get() > 0) {
        note("body");
        k--;
        rounds++;
    }
    CHECK(rounds == 3);
    show("while", "C ~C body C ~C body C ~C body C ~C ", __LINE__);
    k = 2;
    for (int i = 0; use(Tmp(i < k ? "f" : "g")) == 'f'; i++)
        note("it");
    show("for", "f use ~f it f use ~f it g use ~g ", __LINE__);
    // The first test sees 1 and repeats, the second sees 0 and stops.
    k = 2;
    do {
        note("do");
    } while (Counter(--k).get());
    show("do", "do C ~C do C ~C ", __LINE__);
    if (use(Tmp("i")) == 'i')
        note("then");
    show("if", "i use ~i then ", __LINE__);
    switch (use(Tmp("s"))) {
    case 's': note("case"); break;
    }
    show("switch", "s use ~s case ", __LINE__);
    printf("failures %d\n", failures);
    return failures;
}
