// Class templates in use: operators, member typedefs, nested classes and
// friends of instances; instances as bases, a class that names itself in its
// base's arguments, a template whose argument is its base; function templates
// taking const references and pointers, and one declared before its definition.
#include <stdio.h>
#include "check.h"

// Only the declaration is visible to main, which calls later before its body appears at the end.
// The other templates serve as value types, as bases and as wrappers around a base, and main
// checks their results with small numbers. CHECK records mismatches in failures, which decides
// between "failed" and "ok".
template <class T> T later(T v);

template <class T> struct Vec2 {
    typedef T value_type;
    T x, y;
    Vec2() : x(0), y(0) {}
    Vec2(T a, T b) : x(a), y(b) {}
    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    struct Inner { T z; };
    Inner inner() const
    {
        Inner i;
        i.z = x * y;
        return i;
    }
    // Defined inside the class, this is found only through the type of its arguments.
    friend T dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
};

// Returns a reference to one of its arguments, so a result from temporaries is valid only within
// the full expression. Equal values yield a.
template <class T> const T& smaller(const T& a, const T& b) { return b < a ? b : a; }
// Counts up to the first zero element, so the array must be terminated; any character type works.
template <class T> int length(const T* s)
{
    int n = 0;
    while (s[n])
        n++;
    return n;
}

template <class T> struct Base {
    T b;
    int id() const { return 7; }
};
struct D : Base<int> { int d; };

// Each Derived gives its own instance and so its own count: two Apples and one Pear give 2 and 1.
template <class Derived> struct Counter {
    static int count;
    Counter() { count++; }
    int how_many() const { return count; }
};
template <class Derived> int Counter<Derived>::count = 0;
struct Apple : Counter<Apple> { };
struct Pear : Counter<Pear> { };

template <class T> struct Extra : T { int more; };
struct Plain { int p; };
template <class T> struct Derived2 : public Base<T> {
    // The base depends on T, so a plain b would not be looked up there; this-> delays the lookup
    // until instantiation.
    T get() const { return this->b; }
};

int main()
{
    Vec2<int> a(1, 2), b(3, 4);
    Vec2<int> c = a + b;
    CHECK(c.x == 4 && c.y == 6);
    CHECK(c == Vec2<int>(4, 6));
    Vec2<int>::value_type v = 5;
    CHECK(v == 5 && sizeof(Vec2<double>::value_type) == sizeof(double));
    CHECK(a.inner().z == 2);
    // 1 * 3 + 2 * 4 = 11.
    CHECK(dot(a, b) == 11);
    Vec2<double> h(0.5, 2);
    CHECK(dot(h, h) == 4.25);

    CHECK(smaller(3, 2) == 2);
    CHECK(smaller(1.5, 2.5) == 1.5);
    CHECK(length("hello") == 5);
    CHECK(length(L"hi") == 2);
    CHECK(later(20) == 21);

    D d;
    d.b = 3, d.d = 4;
    CHECK(d.b + d.d == 7 && d.id() == 7);
    Apple a1, a2;
    Pear p1;
    CHECK(a1.how_many() == 2 && a2.how_many() == 2);
    CHECK(p1.how_many() == 1);
    Extra<Plain> e;
    e.p = 1, e.more = 2;
    CHECK(e.p + e.more == 3);
    Derived2<double> d2;
    d2.b = 2.5;
    CHECK(d2.get() == 2.5 && d2.id() == 7);

    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}

template <class T> T later(T v) { return v + 1; }
