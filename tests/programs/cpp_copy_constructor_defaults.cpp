#include <stdio.h>
// Copy constructors with defaulted parameters behind the source: used for every copy, the defaults passed.
struct A {
    int v;
    A(int x) : v(x) { }
    A(const A& o, int extra = 10) : v(o.v + extra) { printf("copy %d\n", extra); }
};
struct M {
    int v;
    M() : v(1) { }
    M(M& o, const char* why = "default") : v(o.v + 1) { printf("M copy %s\n", why); }
};
A make(int x) { A a(x); return a; }
void take(A a) { printf("took %d\n", a.v); }
struct H { A a; H() : a(3) { } };
int main() {
    A a(1);
    A b(a);
    A c = b;
    A d(c, 100);
    printf("%d %d %d %d\n", a.v, b.v, c.v, d.v);
    take(a);
    H h; H h2(h);
    printf("h2 %d\n", h2.a.v);
    M m; M n(m); M k = n;
    printf("%d %d %d\n", m.v, n.v, k.v);
    return 0;
}
