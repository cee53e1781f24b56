// Function templates that take arrays by reference deduce the element type and the length.
#include "check.h"

// Arrays are passed by reference to templates that read the element type and bound from the
// argument, so no length is passed. main compares results with known sums and returns the failure
// count as exit status.
struct Pt { int x, y; };

template <class T, int N> int length(T (&a)[N]) { (void)a; return N; }
template <class T, int N> int unnamed(T (&)[N]) { return N * 10; }
template <class T, unsigned N> T total(const T (&a)[N])
{
    T s = 0;
    for (unsigned i = 0; i < N; i++)
        s += a[i];
    return s;
}
// T is deduced from both parameters, so the value must have exactly the element type.
template <class T, int N> void fill(T (&a)[N], T v)
{
    for (int i = 0; i < N; i++)
        a[i] = v;
}
template <int N> int ys(const Pt (&ps)[N])
{
    int s = 0;
    for (int i = 0; i < N; i++)
        s += ps[i].y;
    return s;
}

int main()
{
    int v[3] = {1, 2, 3};
    double d[2] = {1.5, 2.5};
    // Six letters and the terminator make the length 7.
    char c[7] = "abcdef";
    Pt ps[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    CHECK(length(v) == 3 && length(d) == 2 && length(c) == 7 && length(ps) == 4);
    CHECK(unnamed(v) == 30 && unnamed(ps) == 40);
    CHECK(total(v) == 6 && total(d) == 4.0);
    CHECK(ys(ps) == 20);
    // A reference to an array keeps its bound, so deduction still finds 3.
    int (&r)[3] = v;
    CHECK(length(r) == 3 && total(r) == 6);
    fill(v, 7);
    CHECK(v[0] == 7 && v[2] == 7 && total(v) == 21);
    fill(d, 0.5);
    CHECK(total(d) == 1.0);
    printf("%d %d %g %d\n", length(ps), total(v), total(d), failures);
    return failures;
}
