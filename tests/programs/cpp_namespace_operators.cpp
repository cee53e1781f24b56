// Operator functions declared in namespaces: found through the operands' classes (and their
// bases) and from code inside the namespace, beside global operators of other classes.
#include <stdio.h>

namespace geo {
struct Point {
    int x, y;
    // The defaults also make this a conversion from a single int.
    Point(int x = 0, int y = 0) : x(x), y(y) {}
};
Point operator+(Point a, Point b) { return Point(a.x + b.x, a.y + b.y); }
Point operator-(const Point& a) { return Point(-a.x, -a.y); }
bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
Point& operator+=(Point& a, const Point& b) { a.x += b.x; a.y += b.y; return a; }
Point twice(Point p) { return p + p; }  // from inside the namespace

namespace detail {
struct Tag { int v; };
int operator*(Tag a, Tag b) { return a.v * b.v; }
}

// Declares no operators: those of geo are found through the base class, and the Point part is what
// they work on.
struct Labelled : Point {
    const char* label;
    Labelled(int x, int y, const char* l) : Point(x, y), label(l) {}
};
}

namespace io {
struct Out {
    int count;
};
// Returns the same Out so that calls chain. Each call adds one to count, whatever the type
// printed, so the four in main give 4.
Out& operator<<(Out& o, int v) { printf("%d ", v); o.count++; return o; }
Out& operator<<(Out& o, const char* s) { printf("%s", s); o.count++; return o; }
Out& operator<<(Out& o, const geo::Point& p) { printf("(%d,%d) ", p.x, p.y); o.count++; return o; }
}

struct Money {
    long cents;
    long doubled() const { return cents * 2; }
};
struct Pair {
    int a, b;
};
Pair operator*(Pair p, int k) { return Pair{ p.a * k, p.b * k }; }
Money operator+(Money a, Money b) { return Money{ a.cents + b.cents }; }

int main()
{
    geo::Point a(1, 2), b(3, 4);
    geo::Point c = a + b;
    printf("%d %d\n", c.x, c.y);
    // The + binds tighter than ==, so the sum (4,6) is compared first and prints 1; a == b prints
    // 0.
    printf("%d %d\n", geo::Point(1, 2) + b == geo::Point(4, 6), a == b);
    geo::Point n = -c;
    // c is (4,6), so n goes from (-4,-6) to (6,4).
    n += geo::Point(10, 10);
    printf("%d %d\n", n.x, n.y);
    geo::Point t = geo::twice(b);
    printf("%d %d\n", t.x, t.y);
    geo::detail::Tag p{ 6 }, q{ 7 };
    printf("%d\n", p * q);
    geo::Labelled l(5, 5, "l");
    // (5,5) + (1,2) gives (6,7); the result is a plain Point, without the label.
    geo::Point m = l + a;
    printf("%d %d %d\n", m.x, m.y, l == geo::Point(5, 5));
    io::Out out{ 0 };
    out << 1 << 2 << a << "end\n";
    printf("count %d\n", out.count);
    Money x{ 150 }, y{ 275 };
    // 150 + 275 gives 425, and doubled gives 850.
    printf("%ld %ld\n", (x + y).cents, (x + y).doubled());
    Pair pr{ 3, 4 };
    printf("%d %d\n", (pr * 5).a, (pr * 5).b);
    return 0;
}
