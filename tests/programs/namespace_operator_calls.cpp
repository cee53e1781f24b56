// Operator functions of namespaces called by their names: ns::operator@(a, b), and operator@(a, b)
// inside the namespace or through the arguments' namespace.
#include <stdio.h>

struct G { int v; };
// The extra 1000 marks a result as coming from this operator and not from geo's.
G operator+(G a, G b) { G r = { a.v + b.v + 1000 }; return r; }

namespace geo {
    struct V { int x, y; };
    V operator+(V a, V b) { V r = { a.x + b.x, a.y + b.y }; return r; }
    V operator-(V a) { V r = { -a.x, -a.y }; return r; }
    V operator-(V a, V b) { V r = { a.x - b.x, a.y - b.y }; return r; }
    bool operator==(V a, V b) { return a.x == b.x && a.y == b.y; }
    int sum() { V a = { 1, 2 }, b = { 3, 4 }; V c = operator+(a, b); return c.x + c.y; }
    int negate() { V a = { 5, 6 }; return operator-(a).x; }
    // geo's own operator+ hides the global one from plain lookup; the global one is found through
    // the namespace of G, giving 1 + 2 + 1000 = 1003.
    int globals() { G a = { 1 }, b = { 2 }; return operator+(a, b).v; }
    namespace inner {
        // inner declares no operator-, so lookup goes out to geo, and two arguments pick the
        // binary form: 9 - 2 = 7.
        int diff() { V a = { 9, 9 }, b = { 1, 2 }; return operator-(a, b).y; }
    }
}

int main()
{
    geo::V a = { 3, 4 }, b = { 1, 1 };
    geo::V c = geo::operator+(a, b);
    printf("%d %d\n", c.x, c.y);
    printf("%d %d\n", geo::operator-(a, b).x, geo::operator-(a).y);
    printf("%d %d\n", (int)geo::operator==(a, a), (int)geo::operator==(a, b));
    printf("%d %d %d %d\n", geo::sum(), geo::negate(), geo::globals(), geo::inner::diff());
    // Found through the arguments' namespace, geo: 3 + 1 = 4.
    printf("%d\n", operator+(a, b).x);
    G g = { 5 };
    printf("%d\n", operator+(g, g).v);
    return 0;
}
