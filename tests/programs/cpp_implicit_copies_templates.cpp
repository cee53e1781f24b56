// Implicit copies and assignments of class templates and multi-dimensional member
// arrays, each part through its own copy constructor and operator=.
#include <stdio.h>
static int cc, ac;
struct T { int v; T(int x = 0) : v(x) {} T(const T& o) : v(o.v) { cc++; } T& operator=(const T& o) { v = o.v; ac++; return *this; } };
template <class U> struct Wrapper { U value; int tag; };
template <class K, class V> struct Pair { K first; V second; Pair(const K& k, const V& v) : first(k), second(v) {} };
struct Grid { T cells[2][2]; };
int main() {
    Wrapper<T> w1; w1.value.v = 3; w1.tag = 1;
    Wrapper<T> w2 = w1;
    w2 = w1;
    Pair<T, int> p1(T(1), 2);
    Pair<T, int> p2 = p1;
    p2 = p1;
    int before_c = cc, before_a = ac;
    Grid g1; g1.cells[1][1].v = 8;
    Grid g2(g1);
    g2 = g1;
    printf("%d %d %d %d %d %d\n", w2.value.v, p2.first.v, before_c, before_a, cc - before_c, ac - before_a);
    printf("%d\n", g2.cells[1][1].v);
    return 0;
}
