// Objects initialised by a brace list without "=": T x{a, b} calls the
// constructor as T x(a, b) does, an aggregate takes its members in order
// (its member initialisers for the rest), scalars and arrays their values.
// Temporaries in an element list are destroyed, never a live object.
#include <stdio.h>
#include "check.h"

static int live;
struct Pair {
    int v;
    Pair() : v(4) { live++; }
    Pair(int a, int b) : v(a + b) { live++; }
    Pair(const Pair& o) : v(o.v) { live++; }
    ~Pair() { v = -1; live--; }
};
struct Plain {
    int x, y;
};
// Copied by the implicit copy.
struct Bare {
    int v;
    Bare(int a, int b) : v(a * 10 + b) {}
    ~Bare() { v = -1; }
};
struct Defaults {
    int x = 5, y = 6;
};

Pair global_pair{ 10, 20 };
Plain global_plain{ 1, 2 };
Defaults global_defaults{ 9 };

int main()
{
    Bare first{ 3, 4 };
    Bare bares[2] = { Bare(1, 2), Bare(5, 6) };
    CHECK(first.v == 34 && bares[0].v == 12 && bares[1].v == 56);
    CHECK(global_pair.v == 30 && global_plain.y == 2 && global_defaults.x == 9 && global_defaults.y == 6);
    {
        Pair c{ 3, 4 };
        Pair d{};
        CHECK(c.v == 7 && d.v == 4);
        Plain q{ 7, 8 };
        CHECK(q.x == 7 && q.y == 8);
        Defaults p{ 1 };
        CHECK(p.x == 1 && p.y == 6);
        int x{ 5 };
        double r{ 2.5 };
        int arr[3]{ 1, 2, 3 };
        CHECK(x == 5 && r == 2.5 && arr[0] == 1 && arr[2] == 3);
        Pair many[2]{ Pair(1, 1), Pair(2, 2) };
        CHECK(many[0].v == 2 && many[1].v == 4);
        Pair listed[3] = { Pair(5, 5) };
        CHECK(listed[0].v == 10 && listed[1].v == 4 && listed[2].v == 4);
        // The temporaries of the lists are gone; the objects declared before them live on.
        CHECK(c.v == 7 && d.v == 4);
        CHECK(live == 8);
    }
    CHECK(live == 1);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
