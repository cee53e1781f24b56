// Array types as template arguments: T deduced through a reference as the array itself
// (not a pointer), partial specialisations for T[N] that split an array of arrays at its
// first bound, bounds of type size_t, and class templates over array types.
#include <stdio.h>
#include <stddef.h>

template <class T, size_t N> constexpr size_t count(const T (&)[N]) { return N; }

template <class T> struct Traits {
    enum { rank = 0, extent = 0 };
};
template <class T, int N> struct Traits<T[N]> {
    enum { rank = 1 + Traits<T>::rank, extent = N };
};

template <class T> int size_by_ref(T& a) { return (int)sizeof(T) * 10 + (int)sizeof a; }
template <class T> int size_by_const_ref(const T& a) { return (int)sizeof(T) + (int)sizeof a; }
template <class T> int size_by_value(T a) { return (int)sizeof(T); }
template <class T> int elements(T& a) { return (int)(sizeof a / sizeof a[0]); }


template <class T> struct Holder {
    T value;
    int size() const { return (int)sizeof(T); }
};

int main()
{
    int a[5] = {1, 2, 3, 4, 5};
    char g[2][7] = {"abc", "defg"};
    double cube[2][3][4];
    printf("count %d %d %d\n", (int)count(a), (int)count(g[1]), (int)count(cube[1][2]));
    printf("traits %d %d %d %d %d %d\n", Traits<int[4]>::extent, Traits<int>::rank, Traits<char[2][7]>::extent,
           Traits<char[2][7]>::rank, Traits<double[2][3][4]>::extent, Traits<double[2][3][4]>::rank);
    printf("by ref %d %d %d\n", size_by_ref(a), size_by_ref(g[1]), size_by_ref(g));
    printf("by const ref %d %d\n", size_by_const_ref(a), size_by_const_ref(cube));
    printf("by value %d %d\n", size_by_value(a), size_by_value(g));
    printf("elements %d %d %d\n", elements(a), elements(g), elements(cube[0]));
    Holder<int[3]> h = {{7, 8, 9}};
    Holder<char[2][7]> hg = {};
    printf("holders %d %d %d\n", h.size(), hg.size(), h.value[2]);
    return 0;
}
