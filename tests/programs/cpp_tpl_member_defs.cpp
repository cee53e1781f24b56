// Member function templates whose definitions stand outside their class: of
// plain classes and of class templates (two parameter lists), with parameter
// names other than the declaration's, several instances each, called through
// objects, pointers and the `template` disambiguator.
#include <stdio.h>
#include "check.h"

struct Scale {
    int factor;
    template <class T> T apply(T x) const;
    template <class T, int N> T repeat(T x);
    template <class U> static U twice(U x);
};

template <class V> V Scale::apply(V x) const { return x * (V)factor; }

template <class T, int N> T Scale::repeat(T x)
{
    T sum = 0;
    for (int i = 0; i < N; i++)
        sum += x;
    return sum + (T)factor;
}

template <class U> U Scale::twice(U x) { return x + x; }

template <class T> struct Cell {
    T value;
    template <class U> U as() const;
    template <class U> U plus(U u) const;
    template <class U, class W> W mix(U u) const;
    T get() const;
};

template <class T> template <class U> U Cell<T>::as() const { return (U)value; }
template <class A> template <class B> B Cell<A>::plus(B b) const { return (B)value + b; }
template <class T> template <class U, class W> W Cell<T>::mix(U u) const { return (W)(value * 2) + (W)u; }
template <class T> T Cell<T>::get() const { return value; }

template <class T> struct Holder {
    T items[3];
    template <class F> F sum_as() const
    {
        F s = 0;
        for (int i = 0; i < 3; i++)
            s += (F)items[i];
        return s;
    }
};

// An instance made before the member templates' definitions; static member
// templates named through an instance's id.
template <class T> struct Early {
    T v;
    template <class U> U conv(U);
    template <class U> static U make(U);
};
Early<int> early = { 4 };
template <class T> template <class U> U Early<T>::conv(U u) { return (U)v + u; }
template <class T> template <class U> U Early<T>::make(U u) { return u * (U)sizeof(T); }

// Member templates of one name in three classes, with parameters of other kinds.
struct ByType { int v; template <class T> T get() const { return (T)v; } };
struct ByValue { int w; template <int N> int get() const { return w * N; } };
struct ByTwo { template <class T, class U> T get(U u) const { return (T)u; } };

// A function template of a namespace named as a member template is.
namespace util {
template <class T> T apply(T x) { return x - (T)1; }
template <class U> U twice(U x) { return x * (U)4; }
}

int main()
{
    CHECK(util::apply<int>(5) == 4);
    CHECK(util::twice<double>(0.5) == 2.0);
    Scale s = { 3 };
    CHECK(s.apply<int>(4) == 12);
    CHECK(s.apply<double>(0.5) == 1.5);
    CHECK((s.repeat<int, 4>(2) == 11));
    CHECK((s.repeat<double, 2>(1.25) == 5.5));
    const Scale* ps = &s;
    CHECK(ps->apply<long long>(1000000000) == 3000000000LL);
    CHECK(Scale::twice<int>(21) == 42);
    CHECK(Scale::twice<double>(1.5) == 3.0);

    Cell<double> c = { 2.75 };
    CHECK(c.as<int>() == 2);
    CHECK(c.as<double>() == 2.75);
    CHECK(c.plus<int>(1) == 3);
    CHECK(c.plus<double>(0.25) == 3.0);
    CHECK((c.mix<int, double>(1) == 6.5));
    CHECK(c.get() == 2.75);
    Cell<int> ci = { 7 };
    CHECK(ci.as<char>() == 7);
    CHECK(ci.plus<double>(0.5) == 7.5);
    const Cell<int>* pc = &ci;
    CHECK(pc->as<double>() / 2 == 3.5);
    CHECK(c.template as<int>() == 2);
    CHECK(pc->template plus<int>(3) == 10);

    Holder<int> h = { { 1, 2, 4 } };
    CHECK(h.sum_as<int>() == 7);
    CHECK(h.template sum_as<double>() == 7.0);
    Holder<double> hd = { { 0.5, 0.25, 1.5 } };
    CHECK(hd.sum_as<int>() == 1);
    CHECK(hd.sum_as<double>() == 2.25);

    CHECK(early.conv<double>(1.5) == 5.5);
    CHECK(early.conv(2) == 6);
    Early<char> ec = { 2 };
    CHECK(ec.conv(1) == 3);
    CHECK(ec.conv(0.5) == 2.5);
    CHECK(Early<int>::make(2) == 8);
    CHECK(Early<double>::make<int>(1) == 8);
    CHECK(Early<short>::make<long long>(3) == 6);

    ByType bt = { 7 };
    ByValue bv = { 2 };
    ByTwo b2;
    CHECK(bt.get<double>() == 7.0);
    CHECK(bv.get<3>() == 6);
    CHECK(bt.get<int>() == 7);
    CHECK((b2.get<int, double>(2.5) == 2));

    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
