// Brace lists as arguments of overloaded functions, member functions and constructors,
// and as a member function's result.
#include <stdio.h>
struct X { int a, b; X(int x, int y) : a(x), b(y) {} };
int f(X x) { return x.a + x.b; }
int f(int v) { return -v; }
struct Obj { X x; Obj() : x(0, 0) {} void set(const X& v) { x = v; } X get() const { return {x.b, x.a}; } };
struct Pair { X l, r; Pair(X a, X b) : l(a), r(b) {} };
int main() {
    Obj o;
    o.set({3, 4});
    Pair p({1, 2}, {5, 6});
    X g = o.get();
    printf("%d %d %d %d %d\n", f({1, 2}), f(3), o.x.b, p.r.a, g.a);
    return 0;
}
