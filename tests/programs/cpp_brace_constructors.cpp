// Brace lists for classes with constructors call the constructor: declarations, members,
// arguments, results, references, arrays, new, aggregates whose members have constructors.
#include <stdio.h>
// Objects are built from brace lists in many places, and CHECK compares their members with values
// that only the right constructor leaves. Several constructors change or add to their arguments,
// so plain memberwise filling would be noticed. gx, S3::inst and garr are built at file scope and
// read in main. Failures add up in fails and are printed at the end.
static int fails;
#define CHECK(e, v) do { long long _v = (long long)(e); if (_v != (long long)(v)) { printf("FAIL %s:%d %s = %lld\n", __FILE__, __LINE__, #e, _v); fails++; } } while (0)
static int ctors;
struct X { int a, b; X(int x, int y) : a(x), b(y) { ctors++; } };
struct One { int v; One(int x) : v(x * 10) {} };
struct Def { int v; Def() : v(42) {} };
int sum(X x) { return x.a * 100 + x.b; }
X make(int k) { return {k, k + 1}; }
X gx = {3, 4};
struct Holder { X x; int n; };
struct Pair { X l, r; Pair(X a, X b) : l(a), r(b) {} };
struct Dflt { int a, b; Dflt(int x, int y = 5) : a(x), b(y) {} };
struct Mix { int n; double d; const char *s; Mix(int a, double b, const char *c) : n(a), d(b), s(c) {} };
int two(X a, X b) { return a.a + a.b + b.a + b.b; }
int byref(const X& x) { return x.a - x.b; }
// Each inner list builds one X argument, and the outer list then calls Pair(X, X).
Pair mkpair() { return {{1, 2}, {3, 4}}; }
Dflt mkd() { return {8}; }
struct Box { X x; Box() : x{30, 31} {} };
struct H2 { int n; Def d; X x; };
struct Base2 { int q; Base2(int a, int b) : q(a * b) {} };
struct Derived2 : Base2 { Derived2() : Base2{6, 7} {} };
struct Gen { X x = {40, 41}; X y{42, 43}; };
struct S3 { static X inst; X mem[2]; S3() : mem{{1, 2}, {3, 4}} {} };
X S3::inst = {5, 6};
struct Agg { X x; int n; };
Agg garr[2] = {{{1, 1}, 2}, {{3, 3}, 4}};
int take(Agg a) { return a.x.a + a.n; }
int main() {
    X x = {1, 2};
    CHECK(x.a, 1); CHECK(x.b, 2);
    X y{5, 6};
    CHECK(y.a * 10 + y.b, 56);
    // The parentheses of the call keep the comma in the braces from splitting the macro's
    // arguments.
    CHECK(sum({7, 8}), 708);
    X m = make(20);
    CHECK(m.a, 20); CHECK(m.b, 21);
    CHECK(gx.a + gx.b, 7);
    One o = {4};
    CHECK(o.v, 40);
    One o2{5};
    CHECK(o2.v, 50);
    // Empty braces call the default constructor, so v is 42 and not zero.
    Def d = {};
    CHECK(d.v, 42);
    Def d2{};
    CHECK(d2.v, 42);
    static X sx = {9, 10};
    CHECK(sx.b, 10);
    X arr[2] = {{1, 2}, {3, 4}};
    CHECK(arr[1].a, 3);
    // X has no assignment from a list, so a temporary X(11, 12) is built and assigned.
    x = {11, 12};
    CHECK(x.a + x.b, 23);
    Holder h = {{5, 6}, 7};
    CHECK(h.x.a + h.x.b + h.n, 18);
    Pair pr = {{1, 2}, {3, 4}};
    CHECK(pr.r.b, 4);
    Pair pr2 = mkpair();
    CHECK(pr2.l.a + pr2.r.a, 4);
    Dflt df = {1};
    CHECK(df.b, 5);
    Dflt df2 = mkd();
    CHECK(df2.a * 10 + df2.b, 85);
    Mix mx = {3, 1.5, "hi"};
    CHECK(mx.n, 3); CHECK(mx.d * 2, 3); CHECK(mx.s[1], 'i');
    CHECK(two({1, 1}, {2, 2}), 6);
    CHECK(byref({9, 4}), 5);
    // Binding to a const reference keeps the temporary X alive as long as cr.
    const X& cr = {20, 5};
    CHECK(cr.a - cr.b, 15);
    X *np = new X{6, 7};
    CHECK(np->a * np->b, 42);
    delete np;
    Box bx;
    CHECK(bx.x.b, 31);
    Gen gn;
    CHECK(gn.x.a + gn.y.b, 83);
    // The inner {} runs Def(), so the sum is 1 + 42 + 3 = 46.
    H2 h2 = {1, {}, {2, 3}};
    CHECK(h2.n + h2.d.v + h2.x.b, 46);
    Derived2 dv;
    CHECK(dv.q, 42);
    // Earlier objects have already raised ctors, so only the difference is checked: one
    // constructor call for each of the two declarations.
    int before = ctors;
    X again = {1, 1};
    X again2{2, 2};
    CHECK(ctors - before, 2);
    CHECK(again.a + again2.a, 3);
    // X has no default constructor, so each of the three elements needs its own list.
    X *xs = new X[3]{{1, 2}, {3, 4}, {5, 6}};
    S3 s3;
    Agg ag = {{7, 8}, 9};
    Agg larr[2] = {{{1, 2}, 3}, {{4, 5}, 6}};
    CHECK(xs[1].b, 4); CHECK(xs[2].a, 5); CHECK(S3::inst.b, 6); CHECK(s3.mem[1].a, 3);
    CHECK(garr[1].x.b + garr[1].n, 7); CHECK(ag.x.b, 8); CHECK(take({{2, 2}, 3}), 5); CHECK(larr[1].x.b + larr[1].n, 11);
    delete[] xs;
    printf("done %d\n", fails);
    return 0;
}
