/*
 * Traces construction, copying and destruction of objects held by init-captures: a temporary is
 * built directly in the closure, while a named object is copied.
 */
#include <stdio.h>
struct Tag {
    int v;
    Tag() : v(0) { printf("make empty\n"); }
    Tag(int x) : v(x) { printf("make %d\n", v); }
    Tag(const Tag& o) : v(o.v) { printf("copy %d\n", v); }
    ~Tag() { printf("gone %d\n", v); }
};
struct Pair {
    int a;
    const char* name;
    Pair(int x, const char* s) : a(x), name(s) { printf("pair %d %s\n", a, name); }
    Pair(const Pair& o) : a(o.a), name(o.name) { printf("pair copy %d\n", a); }
};
int main()
{
    {
        auto l = [c = Tag(7)]() { return c.v; };
        printf("call %d\n", l());
    }
    {
        Tag t(3);
        auto l = [c = t, d = Tag(5)]() { return c.v + d.v; };
        printf("call %d\n", l());
    }
    {
        Tag t(4);
        int n = 6;
        // Only c is a copy; d and e are built in place. The result is 4 * 7 + 1 = 29.
        auto l = [d = Tag(n + 1), c = t, e = Tag()]() mutable { e.v = 1; return c.v * d.v + e.v; };
        printf("call %d\n", l());
    }
    {
        auto l = [p = Pair(2, "two"), k = 3]() { return p.a * k; };
        printf("call %d %s\n", l(), l.operator()() == 6 ? "six" : "not");
    }
    // The closure lasts until the full expression ends, so "gone 9" follows "direct 10".
    printf("direct %d\n", [c = Tag(9)]() { return c.v + 1; }());
    return 0;
}
