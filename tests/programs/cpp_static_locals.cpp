// Static local class objects: built the first time their declaration runs
// (by the default constructor, from "(args)", "{args}" or member
// initialisers), once only, and kept between calls.
#include <stdio.h>
#include "check.h"

static int built;
struct Counter {
    int v;
    Counter() : v(4) { built++; }
    Counter(int a) : v(a) { built++; }
    int next() { return ++v; }
};
struct Defaults {
    int x = 5;
    int y{ 6 };
};

static int use(int k)
{
    static Counter plain;
    static Counter given(10);
    static Counter braced{ 20 };
    static Counter many[2];
    static Defaults d;
    d.x += k;
    return plain.next() + given.next() + braced.next() + many[1].v + d.x + d.y;
}

static int lazy(bool go)
{
    if (!go)
        return 0;
    static Counter late(100);
    return late.next();
}

int main()
{
    CHECK(built == 0);
    CHECK(lazy(false) == 0 && built == 0);
    CHECK(use(1) == 5 + 11 + 21 + 4 + 6 + 6);
    CHECK(built == 5);
    CHECK(use(2) == 6 + 12 + 22 + 4 + 8 + 6);
    CHECK(built == 5);
    CHECK(lazy(true) == 101 && lazy(true) == 102 && built == 6);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
