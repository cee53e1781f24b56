// Class results built straight into the object they initialise when the call is a call
// of an object (its operator()), a closure's call among them, and when a lambda returns
// a closure: no copy is made and none destroyed.
#include <stdio.h>

struct Tag {
    int v;
    Tag(int x) : v(x) { printf(" Tag(%d)", v); }
    Tag(const Tag& o) : v(o.v + 10) { printf(" copy(%d)", v); }
    ~Tag() { printf(" ~Tag(%d)", v); }
};

struct Maker {
    int base;
    Tag operator()() const { return Tag(base); }
    Tag operator()(int k) const { return Tag(base + k); }
    Tag get() const { return Tag(base * 2); }
};

template <class F> int call_with(F f) { return f(1); }

int main()
{
    Maker m = { 5 };
    printf("object calls:");
    {
        auto a = m();
        Tag b = m(3);
        auto c = m.get();
        printf(" | %d %d %d\nleaving:", a.v, b.v, c.v);
    }
    Tag t(1);
    printf("\na closure's class result:");
    {
        auto make = [t](int k) { return Tag(t.v + k); };
        auto x = make(2);
        printf(" | %d\nleaving:", x.v);
    }
    printf("\na closure returned by a lambda:");
    {
        auto maker = [t]() { return [t]() { return t.v; }; };
        auto in = maker();
        printf(" | %d\nleaving:", in());
    }
    printf("\na closure given to a template:");
    int r = call_with([t](int k) { return t.v + k; });
    printf(" | %d\ncalled where it is written:", r);
    int q = [t]() { return t.v; }();
    printf(" | %d\nend:", q);
    return 0;
}
