// Function templates whose parameters are instances of class templates, with
// the arguments deduced from the instance; names that depend on a parameter
// (typename C::value_type, x.template f<U>()).
#include <stdio.h>
#include "check.h"

template <class T> struct Bag {
    typedef T value_type;
    T items[3];
};
// typename is required because value_type depends on C; without it the name would be taken for a
// value. C comes from the argument, and the return type is then looked up inside it.
template <class C> typename C::value_type first_of(const C& c) { return c.items[0]; }

template <class T, int N> struct Array {
    T data[N];
};
// N is read from the argument's type alone, so the array's contents are never touched.
template <class T, int N> int count_of(const Array<T, N>&) { return N; }
template <class T, int N> T total(const Array<T, N>& a)
{
    // The sum is kept in T, so 0.25 + 0.5 stays 0.75 instead of being cut to an integer.
    T s = 0;
    for (int i = 0; i < N; i++)
        s += a.data[i];
    return s;
}
template <class K, class V> struct Pair {
    K key;
    V value;
};
template <class K, class V> V value_of(Pair<K, V>* p) { return p->value; }

template <class T> struct Conv {
    template <class U> U to() const { return (U)v; }
    T v;
};
// The template keyword is needed because c has a dependent type; otherwise the < after to would be
// parsed as less-than.
template <class T> double via(const Conv<T>& c) { return c.template to<double>(); }

int main()
{
    Bag<int> b = { { 7, 8, 9 } };
    CHECK(first_of(b) == 7);
    Bag<double> bd = { { 0.5, 1, 2 } };
    CHECK(first_of(bd) == 0.5);
    typename Bag<int>::value_type x = 3;
    CHECK(x == 3);

    Array<int, 4> a = { { 1, 2, 3, 4 } };
    Array<double, 2> d = { { 0.25, 0.5 } };
    CHECK(count_of(a) == 4 && count_of(d) == 2);
    CHECK(total(a) == 10 && total(d) == 0.75);

    Pair<char, long long> p = { 'k', 1LL << 40 };
    CHECK(value_of(&p) == 1LL << 40);

    Conv<int> c = { 5 };
    CHECK(via(c) == 5.0);

    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
