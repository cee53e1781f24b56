// Class templates of a namespace whose first instance is asked for inside a
// function body or a class's member list, after file-scope objects: the
// instance is a class of the namespace, found again by later uses.
#include <stdio.h>
#include "check.h"

namespace lib {
template <class T> struct Box {
    T value;
    Box() : value(T()) {}
    Box(T v) : value(v) {}
    T twice() const { return value + value; }
};
template <class T> struct Pair {
    T a, b;
    T sum() const { return a + b; }
};
}

int counter = 3;
static double scale = 1.5;

static int first_use()
{
    lib::Box<int> b(counter);
    lib::Box<int> c;
    return b.twice() * 10 + c.value;
}

static double other_type()
{
    lib::Box<double> d(scale);
    return d.twice();
}

static int again()
{
    // The same instances, met in a second body.
    lib::Box<int> b(4);
    lib::Pair<int> p = {2, 5};
    return b.twice() + p.sum();
}

// Member functions and a constructor whose parameters name instances made for them.
struct Counter {
    int n;
    Counter(lib::Box<short> b, int k) : n(b.value * 10 + k) {}
    int add(lib::Pair<char> p) const { return n + p.sum(); }
    lib::Box<unsigned> boxed() const { return lib::Box<unsigned>((unsigned)n); }
};

int main()
{
    CHECK(first_use() == 60);
    CHECK(other_type() == 3.0);
    CHECK(again() == 15);
    lib::Pair<long long> q = {1LL << 40, 1};
    CHECK(q.sum() == (1LL << 40) + 1);
    lib::Box<short> four(4);
    Counter c(four, 2);
    CHECK(c.n == 42);
    lib::Pair<char> pc = {1, 2};
    CHECK(c.add(pc) == 45);
    CHECK(c.boxed().twice() == 84u);
    printf("%d %g %d\n", first_use(), other_type(), again());
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures != 0;
}
