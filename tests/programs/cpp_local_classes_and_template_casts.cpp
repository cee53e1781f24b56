// Template-ids written as functional casts among a declaration's arguments, and local classes
// with members of other local classes' types (arrays of them too), in functions and templates.
#include <stdio.h>
template <class T> struct Gox { T v; Gox(T x) : v(x) { } };
struct C { int a, b; C(Gox<short> g, int k) : a(g.v), b(k) { } };
struct E { int a; E(int k, Gox<char> g) : a(k + g.v) { } };
static int work(int n) {
    struct In { int q; In() : q(3) { } int twice() const { return q * 2; } };
    struct Out { In in[2]; int r; Out() : r(4) { } int sum() const { return in[0].twice() + in[1].q + r; } };
    Out o;
    o.in[1].q = n;
    return o.sum();
}
template <class T> T tw(T x) {
    struct Cell { T v; };
    struct Row { Cell c; Cell d; };
    Row r; r.c.v = x; r.d.v = x + 1;
    return r.c.v + r.d.v;
}
int main() {
    C a(Gox<short>(4), 2);
    E e(1, Gox<char>('a'));
    C* p = new C(Gox<short>(7), 8);
    printf("%d %d %d %d %d\n", a.a, a.b, e.a, p->a, p->b);
    delete p;
    printf("%d %d\n", work(10), tw(5));
    return 0;
}
