/* Functions called by a plain name that no enclosing scope declares, found in
   the namespaces of their arguments' classes: objects, pointers and
   references, nested namespaces, the namespaces of base classes, and the
   second argument's namespace; the overloads there weighed as usual; and
   when the visible overloads of the name do not fit. */
#include <stdio.h>
#include "check.h"

namespace geo {
    struct Point { int x, y; };
    int norm1(Point p) { return (p.x < 0 ? -p.x : p.x) + (p.y < 0 ? -p.y : p.y); }
    int norm1(const Point* p) { return 1000 + p->x + p->y; }
    void shift(Point& p, int by) { p.x += by; p.y += by; }
    namespace deep {
        struct Cell { int v; };
        int value_of(const Cell& c) { return c.v; }
        int value_of(const Cell& c, int scale) { return c.v * scale; }
    }
}

namespace shapes {
    struct Base { int id; };
    int describe(const Base& b) { return b.id + 1; }
}

namespace kinds {
    struct Square : shapes::Base { int side; };
    struct Tag { int t; };
    int mix(int a, Tag t) { return a * 10 + t.t; }
}

namespace labels {
    struct Label { int code; };
    int render(const Label& l) { return l.code * 2; }
    int tally(Label l) { return l.code + 1; }
}
int tally(int v) { return v - 1; }  // the one visible function of the name
int render(int v) { return v + 100; }  // visible overloads that do not fit a Label
int render(const char*) { return 200; }

int main(void)
{
    geo::Point p = {3, -4};
    CHECK(norm1(p) == 7);
    CHECK(norm1(&p) == 999);
    shift(p, 2);
    CHECK(p.x == 5 && p.y == -2);
    geo::deep::Cell c = {6};
    CHECK(value_of(c) == 6 && value_of(c, 7) == 42);
    kinds::Square sq;
    sq.id = 40;
    sq.side = 2;
    CHECK(describe(sq) == 41);
    kinds::Tag t = {9};
    CHECK(mix(4, t) == 49);
    labels::Label l = {21};
    CHECK(render(l) == 42 && render(1) == 101 && render("x") == 200);
    CHECK(tally(l) == 22 && tally(5) == 4);
    printf("%d %d %d %d\n", norm1(p), value_of(c, 2), describe(sq), mix(1, t));
    printf("%d failures\n", failures);
    return 0;
}
