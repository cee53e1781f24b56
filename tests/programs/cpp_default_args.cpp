// Default arguments: trailing defaults taken when arguments are left out,
// defaults that call functions (with commas inside them), that read globals
// at the call, of pointer, double and class types, on members and
// constructors, declared on a prototype and used by the later definition.
#include "check.h"
static int m(int a, int b) { return a * 10 + b; }
static int base = 100;
static int f(int x = m(3, 4)) { return x; }
static int g(int a, int b = 2, int c = 3) { return a * 100 + b * 10 + c; }
static double h(double d = 1.5, const char* s = "dflt") { return d + (s[0] == 'd' ? 1 : 0); }
static int later(int a, int b = -1);
static int later(int a, int b) { return a + b; }
static int from_global(int v = base + 1) { return v; }
static int nested(int v = m(m(1, 2), (3, 4))) { return v; }
struct P { int x, y; P(int a = 1, int b = 2) : x(a), y(b) {} int sum(int k = 10) const { return x + y + k; } };
static int take(P p = P(5, 6)) { return p.x * 10 + p.y; }
static int arr(const int* p = 0, int n = sizeof(int) * 2) { return p ? p[0] : n; }
int main()
{
    CHECK(f() == 34);
    CHECK(f(7) == 7);
    CHECK(g(1) == 123);
    CHECK(g(1, 5) == 153);
    CHECK(g(1, 5, 9) == 159);
    CHECK(h() == 2.5);
    CHECK(h(2.0) == 3.0);
    CHECK(h(2.0, "x") == 2.0);
    CHECK(later(4) == 3);
    CHECK(later(4, 4) == 8);
    CHECK(from_global() == 101);
    base = 200;
    CHECK(from_global() == 201);
    CHECK(nested() == 124);
    P a;
    P b(7);
    P c(7, 8);
    CHECK(a.x == 1 && a.y == 2);
    CHECK(b.x == 7 && b.y == 2);
    CHECK(c.x == 7 && c.y == 8);
    CHECK(a.sum() == 13);
    CHECK(c.sum(0) == 15);
    CHECK(take() == 56);
    CHECK(take(P(1, 1)) == 11);
    int v[1] = { 42 };
    CHECK(arr() == 8);
    CHECK(arr(v) == 42);
    printf("default arguments: %d failures\n", failures);
    return 0;
}
