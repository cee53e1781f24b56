// Member function templates called without an argument list: the arguments
// deduced from the call's, through objects, pointers, references, `this`, the
// class name (static ones), bases and constructors that are templates;
// beside functions of the same name.
#include <stdio.h>
#include "check.h"

struct Meter {
    int k;
    template <class T> T times(T x) const { return x * (T)k; }
    template <class T> T* pick(T* a, int i) { return a + i * k; }
    template <class A, class B> double both(A a, B b) const { return (double)a + (double)b * k; }
    template <class T> static T twice(T x) { return x + x; }
    template <class T> T offset(T x) const;
    int uses_self() const { return times(5) + this->times(1); }
};

template <class T> T Meter::offset(T x) const { return x + (T)k; }

template <class T> struct Vec {
    T data[8];
    int n;
    Vec() : n(0) {}
    template <class It> Vec(It first, It last) : n(0)
    {
        for (It p = first; p != last && n < 8; ++p)
            data[n++] = (T)*p;
    }
    template <class U> U total_as(U start) const
    {
        U s = start;
        for (int i = 0; i < n; i++)
            s += (U)data[i];
        return s;
    }
    template <class F> void each(F f)
    {
        for (int i = 0; i < n; i++)
            data[i] = f(data[i]);
    }
};

struct Range {
    long lo, hi;
    template <class T> Range(T a, T b) : lo((long)a), hi((long)b) {}
    long width() const { return hi - lo; }
};

// Member templates beside functions of the same name: the better fit is
// called, the function where both fit alike.
struct Mixed {
    int g(int) { return 1; }
    template <class T> int g(T) { return 2; }
    int h(double) const { return 3; }
    template <class T> int h(T*) const { return 4; }
    template <class T> static int st(T) { return 5; }
    static int st(char) { return 6; }
    int inner() { return g(1) * 10 + g(2.5); }
};

// Member templates of bases, one of them behind another base, and of a nested
// class; one defined outside its class after a function that calls it.
struct First { int a; };
struct Second {
    int b;
    template <class T> T scaled(T x) const { return x * (T)b; }
};
struct Both : First, Second { int c; };
struct Outer {
    struct In {
        int q;
        template <class T> T plus(T x) { return x + (T)q; }
    };
    In in;
};
struct Late {
    int k;
    template <class T> T f(T x);
};
static int use_late()
{
    Late l = { 2 };
    return l.f(5) + l.f<int>(1);
}
template <class T> T Late::f(T x) { return x * (T)k; }
template <class T> int dependent_call(const T& t) { return t.template get<int>() + t.scaled(1); }
struct Both2 : Both {
    template <class T> T get() const { return (T)(a + c); }
};

// Objects of classes whose only constructors are templates: temporaries,
// new, and arguments.
struct OnlyTemplate {
    int v;
    template <class T> OnlyTemplate(T x) : v((int)(x * 2)) {}
};
static int count_of(Vec<int> v) { return v.n; }

static int doubled(int v) { return v * 2; }

int main()
{
    Meter m = { 3 };
    CHECK(m.times(4) == 12);
    CHECK(m.times(0.5) == 1.5);
    CHECK(m.times('a') == (char)('a' * 3));
    const Meter* pm = &m;
    CHECK(pm->times(2LL) == 6LL);
    const Meter& rm = m;
    CHECK(rm.times(10u) == 30u);
    int a[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    CHECK(*m.pick(a, 2) == 6);
    double d[4] = { 0.5, 1.5, 2.5, 3.5 };
    CHECK(*m.pick(d, 1) == 3.5);
    CHECK(m.both(1, 0.5) == 2.5);
    CHECK(m.both(2.0f, 'b' - 'a') == 5.0);
    CHECK(Meter::twice(21) == 42);
    CHECK(Meter::twice(1.25) == 2.5);
    CHECK(m.offset(4) == 7);
    CHECK(pm->offset(0.5) == 3.5);
    CHECK(m.uses_self() == 18);
    CHECK(m.times<double>(1) == 3.0);  // explicit and deduced forms side by side

    Vec<int> v(a + 1, a + 5);
    CHECK(v.n == 4);
    CHECK(v.data[3] == 4);
    CHECK(v.total_as(0) == 10);
    CHECK(v.total_as(0.5) == 10.5);
    Vec<double> vd(d, d + 4);
    CHECK(vd.n == 4);
    CHECK(vd.total_as(0.0) == 8.0);
    CHECK(vd.total_as(0) == 6);
    Vec<double>* pv = &vd;
    CHECK(pv->total_as(1.0) == 9.0);
    v.each(doubled);
    CHECK(v.data[0] == 2 && v.data[3] == 8);
    Vec<int> empty;
    CHECK(empty.total_as(7) == 7);

    Range r(3, 10);
    CHECK(r.width() == 7);
    Range rd(1.5, 4.5);
    CHECK(rd.width() == 3);

    Both bo;
    bo.a = 100;
    bo.b = 3;
    bo.c = 7;
    CHECK(bo.scaled(2) == 6);
    CHECK(bo.scaled(0.5) == 1.5);
    const Both* pb = &bo;
    CHECK(pb->scaled(4L) == 12L);
    Outer o;
    o.in.q = 4;
    CHECK(o.in.plus(1) == 5);
    CHECK(o.in.plus(0.5) == 4.5);
    CHECK(use_late() == 12);
    Both2 b2;
    b2.a = 1;
    b2.b = 5;
    b2.c = 2;
    CHECK(dependent_call(b2) == 8);

    Vec<int>* pn = new Vec<int>(a, a + 4);
    CHECK(pn->n == 4 && pn->data[0] == 0);
    delete pn;
    Vec<double> tv = Vec<double>(d + 1, d + 3);
    CHECK(tv.n == 2 && tv.data[0] == 1.5);
    CHECK(count_of(Vec<int>(a, a + 3)) == 3);
    CHECK(Vec<int>(a + 6, a + 8).data[1] == 7);
    OnlyTemplate ot(1.5);
    OnlyTemplate ou = OnlyTemplate(3);
    CHECK(ot.v == 3);
    CHECK(ou.v == 6);
    CHECK(OnlyTemplate('a').v == 194);

    Mixed x;
    const Mixed& cx = x;
    int i = 0;
    CHECK(x.g(1) == 1);
    CHECK(x.g(2.5) == 2);
    CHECK(x.g('c') == 2);
    CHECK(cx.h(1.0) == 3);
    CHECK(cx.h(&i) == 4);
    CHECK(cx.h(2) == 3);
    CHECK(Mixed::st(1) == 5);
    CHECK(Mixed::st('x') == 6);
    CHECK(x.inner() == 12);

    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
