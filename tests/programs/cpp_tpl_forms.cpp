// Template forms: explicit specialisations of class and function templates,
// explicit instantiation, templates in a namespace, defaults that name earlier
// parameters, templates built on templates, template template parameters,
// alias templates, and a parameter pack read in a declaration.
#include <stdio.h>
#include "check.h"

template <class T> struct Traits { static int id() { return 1; } };
template <> struct Traits<char> { static int id() { return 2; } };
template <class T> int code(T) { return 10; }
template <> int code<double>(double) { return 20; }
template struct Traits<short>;

namespace geo {
template <class T> struct Vec {
    T x, y;
    T dot(const Vec& o) const { return x * o.x + y * o.y; }
};
template <class T> T len2(Vec<T> v) { return v.dot(v); }
}

template <class A, class B> struct Pair { A first; B second; };
template <class T, class P = Pair<T, T> > struct Keeper {
    P pair;
    int size() const { return (int)sizeof(P); }
};

template <class T> struct List {
    T items[4];
    int n;
    void add(T v) { items[n++] = v; }
};
template <class T> struct Wrapper {
    List<T> inner;   // an instance made from inside an instance
    List<List<T>> deeper;
    int count() const { return inner.n; }
};

template <template <class> class C, class T> struct Holds {
    C<T> held;
};

template <class T> using ListOf = List<T>;
template <class T> using Ptr = T*;

template <class... Ts> struct Many { int n; };
template <int N> struct Fact { enum { value = N * Fact<N - 1>::value }; };
template <> struct Fact<0> { enum { value = 1 }; };

int main()
{
    CHECK(Traits<int>::id() == 1);
    CHECK(Traits<char>::id() == 2);
    CHECK(Traits<short>::id() == 1);
    CHECK(code(1) == 10);
    CHECK(code<double>(2.0) == 20);

    geo::Vec<int> v = { 3, 4 };
    CHECK(v.dot(v) == 25);
    CHECK(geo::len2<int>(v) == 25);
    geo::Vec<double> w = { 0.5, 1.5 };
    CHECK(w.dot(w) == 2.5);

    Keeper<char> k;
    CHECK(k.size() == 2);
    Keeper<int, Pair<int, double> > kd;
    kd.pair.second = 1.5;
    CHECK(kd.size() == (int)sizeof(Pair<int, double>) && kd.pair.second == 1.5);

    Wrapper<int> wr;
    wr.inner.n = 0;
    wr.inner.add(5);
    wr.inner.add(6);
    CHECK(wr.count() == 2 && wr.inner.items[1] == 6);
    CHECK(sizeof(wr.deeper.items[0]) == sizeof(List<int>));

    Holds<List, char> h;
    h.held.n = 0;
    h.held.add('q');
    CHECK(h.held.items[0] == 'q');

    ListOf<short> ls;
    ls.n = 0;
    ls.add(9);
    Ptr<int> pn = &ls.n;
    CHECK(*pn == 1 && ls.items[0] == 9);
    CHECK(sizeof(ListOf<char>) == sizeof(List<char>));
    List<short>* same = &ls;  // the alias names the very same instance
    CHECK(same->n == 1);

    Many<int, char> m;
    m.n = 3;
    CHECK(m.n == 3);
    CHECK(Fact<5>::value == 120);

    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
