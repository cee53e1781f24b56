// Functions and lambdas without a written result type that return a class
// object made by braces where they return: T{...} gives the result T.
#include <stdio.h>

struct Pt {
    int x, y;
};

struct Span {
    int from, to;
    Span(int a, int b) : from(a), to(b) {}
    int length() const { return to - from; }
};

namespace geo {
struct Box {
    Pt low, high;
};
}

auto make_point(int a, int b) { return Pt{a, b}; }
auto empty_point() { return Pt{}; }
auto point_x(int a) { return Pt{a, 0}.x * 2; }

int main()
{
    int base = 10;
    auto shift = [base](int k) { return Pt{base + k, base - k}; };
    auto span = [&](int n) { return Span{base, base + n}; };
    auto box = [](int a) { return geo::Box{{a, a}, {a * 2, a * 3}}; };
    auto nothing = [] { return Pt{}; };
    Pt p = make_point(1, 2), e = empty_point(), s = shift(3), z = nothing();
    Span w = span(5);
    geo::Box b = box(4);
    printf("%d %d %d %d %d %d %d %d\n", p.x, p.y, e.x, e.y, s.x, s.y, z.x, z.y);
    printf("%d %d %d %d %d %d\n", w.from, w.length(), b.low.x, b.low.y, b.high.x, b.high.y);
    printf("%d %d\n", shift(1).x + span(2).length() + box(1).high.y, point_x(21));
    return 0;
}
