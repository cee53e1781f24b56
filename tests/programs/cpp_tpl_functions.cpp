// Function templates: arguments given and deduced (by value, through
// pointers and references), defaults, one instance per argument list shared by
// every call, recursion, and instances that call other instances.
#include <stdio.h>
#include "check.h"

// Only operator> is required of T, which is why Money defines just that one. When neither value is
// greater, b is returned.
template <class T> T mx(T a, T b) { return a > b ? a : b; }

template <class T> T sum_of(const T* p, int n)
{
    T s = 0;
    for (int i = 0; i < n; i++)
        s += p[i];
    return s;
}

// T may itself be a pointer: for words it is const char*, so the pointers trade places and the
// characters stay put.
template <class T> void swap_values(T& a, T& b)
{
    T t = a;
    a = b;
    b = t;
}

template <class T> int calls()
{
    // Static storage starts at zero, so the first call returns 1. calls<char> counts apart from
    // calls<int>, which goes on from 3 to 4 after it.
    static int n;  // one instance, one counter, however many calls
    return ++n;
}

// e must be zero or more, since reaching 0 is what ends the recursion. The inner call deduces the
// same T, so power(1.5, 2) multiplies 1.5 * 1.5 * 1 within one instance.
template <class T> T power(T base, int e) { return e == 0 ? 1 : base * power(base, e - 1); }

// T can be deduced while Scale keeps its default; overriding Scale means writing T as well, as in
// scaled<int, 3>(4), which gives 12.
template <class T, int Scale = 10> T scaled(T v) { return v * Scale; }

template <class T> T twice(T v) { return mx(v, v) + v; }

template <class A, class B> int sizes() { return (int)(sizeof(A) * 100 + sizeof(B)); }

struct Money {
    int cents;
    bool operator>(const Money& o) const { return cents > o.cents; }
};

enum Colour { red = 1, green = 2, blue = 4 };

int main()
{
    CHECK(mx(3, 9) == 9);
    // T has to be written out here, because 1 and 2.5 would deduce int and double for the same
    // parameter.
    CHECK(mx<double>(1, 2.5) == 2.5);
    CHECK(mx(2.5, -1.0) == 2.5);
    CHECK(mx('a', 'z') == 'z');
    CHECK(mx<long long>(5, 1) == 5);
    Money m1 = { 150 }, m2 = { 99 };
    CHECK(mx(m1, m2).cents == 150);
    CHECK(mx(green, blue) == blue);

    int xs[] = { 1, 2, 3, 4 };
    double ds[] = { 0.5, 0.25 };
    CHECK(sum_of(xs, 4) == 10);
    CHECK(sum_of(ds, 2) == 0.75);
    const char* words[] = { "b", "a" };
    swap_values(words[0], words[1]);
    CHECK(words[0][0] == 'a' && words[1][0] == 'b');
    int i = 1, j = 2;
    swap_values(i, j);
    CHECK(i == 2 && j == 1);
    int* pi = &i;
    int* pj = &j;
    swap_values(pi, pj);
    CHECK(*pi == 1 && *pj == 2);

    calls<int>();
    calls<int>();
    CHECK(calls<int>() == 3);
    CHECK(calls<char>() == 1);
    CHECK(calls<int>() == 4);

    CHECK(power(2, 10) == 1024);
    CHECK(power(1.5, 2) == 2.25);
    CHECK(scaled(4) == 40);
    CHECK((scaled<int, 3>(4) == 12));
    CHECK(scaled<double>(0.5) == 5);
    CHECK(twice(7) == 14);
    CHECK((sizes<char, double>() == 108));
    CHECK((sizes<short, Money>() == 204));

    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
