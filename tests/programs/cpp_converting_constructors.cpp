// Returns and assignments through converting constructors: return X(3) for a Y(const X&),
// return 0 for a constructor from void*, a = 5 for a class with A(int) and no operator=(int).
#include <stdio.h>
// Returns or assigns values of another type, so that a converting constructor has to build the
// class object first. main compares the resulting members with worked values. made and dtors count
// constructions and destructions across several checks, so the order of the calls matters and a
// new count needs a reset.
static int fails;
// Evaluates e once and compares as long long, which drops fractions: 1.5 would count as 1, whereas
// dh.d * 2 is a whole 3.
#define CHECK(e, v) do { long long _v = (long long)(e); if (_v != (long long)(v)) { printf("FAIL %s:%d %s = %lld\n", __FILE__, __LINE__, #e, _v); fails++; } } while (0)
struct X { int n; X(int v) : n(v) {} };
struct Y { int m; Y(const X& x) : m(x.n * 2) {} };
Y f() { return X(3); }
struct V { int null; V(void *p) : null(p == 0) {} };
V g() { return 0; }
struct A { int v; int made; A(int x) : v(x), made(1) {} A& operator=(const A& o) { v = o.v + 50; made = 2; return *this; } };
struct A2 { int v; A2(int x) : v(x * 3) {} };
static int dtors, made;
struct Str { const char *s; Str(const char *p) : s(p) {} };
Str name_of() { return "abc"; }
struct Big { int a[6]; Big(int v) { for (int i = 0; i < 6; i++) a[i] = v + i; made++; } };
Big make_big() { return 7; }
struct Tmp { int v; Tmp(int x) : v(x) { made++; } ~Tmp() { dtors++; } };
Tmp make_tmp(int k) { return k * 2; }
struct Dbl { double d; Dbl(double x) : d(x) {} };
Dbl half(int n) { return n / 2.0; }
struct Base { int b; };
struct FromBase { int got; FromBase(const Base& x) : got(x.b + 1) {} };
FromBase convert(Base b) { return b; }
struct Two { int v; Two(int x, int y = 10) : v(x + y) {} };
Two two_of(int x) { return x; }
struct Counted { int v; Counted(int x) : v(x) {} Counted(const Counted& o) : v(o.v) { made += 100; } };
Counted counted(int x) { return x; }
struct Y2 { int m; Y2() : m(0) {} Y2(const X& x) : m(x.n * 2) {} };
struct Z2 { int q; Z2(const X& x) : q(x.n + 1) {} Z2& operator=(const Z2& o) { q = o.q * 10; return *this; } };
Y2 from_lvalue(X x) { return x; }
Y2 from_ref(const X& x) { return x; }
int main() {
    Y y = f();
    CHECK(y.m, 6);
    V v = g();
    CHECK(v.null, 1);
    A a(1);
    // The temporary A(5) goes through operator=, which stores 5 + 50 = 55 and sets made to 2.
    a = 5;
    CHECK(a.v, 55); CHECK(a.made, 2);
    A2 a2(1);
    a2 = 4;
    CHECK(a2.v, 12);
    Str sn = name_of();
    CHECK(sn.s[2], 'c');
    Big bg = make_big();
    CHECK(bg.a[5], 12); CHECK(made, 1);
    {
        Tmp t = make_tmp(4);
        CHECK(t.v, 8);
    }
    CHECK(dtors, 1);
    Dbl dh = half(3);
    CHECK(dh.d * 2, 3);
    Base bs0; bs0.b = 4;
    CHECK(convert(bs0).got, 5);
    CHECK(two_of(1).v, 11);
    made = 0;
    Counted cn = counted(6);
    CHECK(cn.v, 6);
    A2 c2(0), d2(0);
    // Runs from the right: 2 becomes an A2 with v 6, d2 takes it and c2 copies d2, so the sum is
    // 12.
    c2 = d2 = 2;
    CHECK(c2.v + d2.v, 12);
    a2 = 2.9;
    CHECK(a2.v, 6);
    dtors = 0;
    Tmp tv(1);
    // The temporary Tmp(5) dies at the end of this statement while tv lives on, so dtors is 1.
    tv = 5;
    CHECK(tv.v, 5); CHECK(dtors, 1);
    Str st("x");
    st = "yz";
    CHECK(st.s[1], 'z');
    Y2 y3;
    y3 = X(3);
    X x4(4);
    Y2 y4; y4 = x4;
    Z2 z2(x4);
    // X(1) becomes a Z2 with q 2, and operator= multiplies that by 10.
    z2 = X(1);
    CHECK(y3.m, 6); CHECK(y4.m, 8); CHECK(z2.q, 20); CHECK(from_lvalue(x4).m, 8); CHECK(from_ref(X(5)).m, 10);
    printf("done %d\n", fails);
    return 0;
}
