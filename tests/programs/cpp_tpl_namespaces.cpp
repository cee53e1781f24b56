// Templates declared in namespaces: used inside the namespace, by qualified
// names from outside (N::S<T>, N::f<T>(), N::M::g<K>()), with deduced
// arguments, and through a using-directive.
#include <stdio.h>
#include "check.h"

namespace N {
template <class T> struct S {
    T v;
    T get() const { return v; }
};
S<int> inner = { 4 };
template <class T> T twice(T v) { return v * 2; }
namespace M {
template <int K> int plus(int v) { return v + K; }
}
}

using namespace N;

int main()
{
    N::S<double> d = { 1.5 };
    N::S<int> i = { 2 };
    CHECK(N::inner.get() == 4 && i.get() == 2);
    CHECK(d.get() == 1.5);
    CHECK(N::twice(3) == 6);
    CHECK(N::twice<double>(1.25) == 2.5);
    CHECK(N::M::plus<5>(1) == 6);
    S<char> c = { 'a' };
    CHECK(c.get() == 'a');
    CHECK(twice(10) == 20);
    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
