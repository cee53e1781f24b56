/*
 * Callables are passed as deduced template parameters to free functions, members and static
 * members that return a class or a value of type K. The pick forms call a predicate and choose
 * between values, while the others build a result from what the callable returns. main runs each
 * form, and check prints a line for each failed condition and counts it.
 */
#include <stdio.h>

// Function templates whose result is a class and whose parameter takes a lambda
// without captures or nullptr: the declaration is a function, not an object
// initialised from parentheses.
struct Pair {
    int a, b;
};

// x is the answer when the predicate accepts it; y is returned untested.
template <class P> Pair pick(P p, Pair x, Pair y) { return p(x) ? x : y; }
template <class P> Pair twice(P p, Pair x) { return Pair{ p(x.a), p(x.b) }; }
// The comparison gives true, which is stored as 1.
template <class N> Pair null_pair(N n) { return Pair{ n == nullptr, 7 }; }

struct Shelf {
    Pair keep;
    // A rejected keep yields {0, 0}, so a result of zeros can't be told from a stored pair of
    // zeros.
    template <class P> Pair pick(P p) const { return p(keep) ? keep : Pair{ 0, 0 }; }
    template <class P> static Pair make(P p) { return Pair{ p(1), p(2) }; }
};

template <class K> struct Box {
    K v;
    template <class P> K pick(P p, K none) const { return p(v) ? v : none; }
    // Being static, it needs no Box object; the lambda's result must convert to K.
    template <class P> static K build(P p) { return p(); }
};

static int failures = 0;
static void check(bool ok, const char* what)
{
    if (!ok) {
        printf("FAILED: %s\n", what);
        failures++;
    }
}

int main()
{
    Pair x = { 1, 2 }, y = { 3, 4 };
    // x.a is 1, which is not above 2, so y is returned and its a is 3.
    check(pick([](Pair q) { return q.a > 2; }, x, y).a == 3, "pick takes y");
    check(pick([](Pair q) { return q.a < 2; }, x, y).b == 2, "pick takes x");
    Pair t = twice([](int v) { return v * 10; }, y);
    check(t.a == 30 && t.b == 40, "twice");
    Pair n = null_pair(nullptr);
    check(n.a == 1 && n.b == 7, "null_pair(nullptr)");

    Shelf s = { { 5, 6 } };
    check(s.pick([](const Pair& q) { return q.b == 6; }).a == 5, "Shelf::pick found");
    check(s.pick([](const Pair& q) { return q.b == 0; }).a == 0, "Shelf::pick none");
    Pair m = Shelf::make([](int v) { return v + 100; });
    check(m.a == 101 && m.b == 102, "Shelf::make");

    Box<Pair> b = { { 8, 9 } };
    Pair none = { -1, -1 };
    check(b.pick([](const Pair& q) { return q.a == 8; }, none).b == 9, "Box<Pair>::pick found");
    check(b.pick([](const Pair& q) { return q.a == 0; }, none).b == -1, "Box<Pair>::pick none");
    Pair c = Box<Pair>::build([]() { return Pair{ 11, 12 }; });
    check(c.a == 11 && c.b == 12, "Box<Pair>::build");
    // With K as int the predicate receives the number itself, and 0 is the fallback.
    Box<int> i = { 4 };
    check(i.pick([](int v) { return v == 4; }, 0) == 4, "Box<int>::pick");

    printf("%d %d %d %d %d\n", t.a + t.b, n.a + n.b, m.a + m.b, c.a + c.b, s.keep.a);
    printf("%d failures\n", failures);
    return 0;
}
