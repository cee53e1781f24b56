/*
 * Checks that lambdas capturing *this work on a copy of the object taken when the closure is made,
 * so later changes to the object and changes inside the closure do not meet.
 */
#include <stdio.h>
struct Counter {
    int n;
    auto adder() { return [*this](int k) { return n + k; }; }
    auto bump() { return [*this]() mutable { n += 1; return n; }; }
    auto both() const { return [*this](int k) { return n * k + this->n; }; }
};
template <class T> struct Box {
    T v;
    auto keep() { return [*this](T k) { return v + k; }; }
};
struct Pair {
    int a;
    double b;
    auto sum() const { return [*this]() { return a + b; }; }
    auto twice() { auto l = sum(); return l() * 2; }
};
int main()
{
    Counter c{5};
    auto a = c.adder();
    c.n = 100;
    printf("%d %d\n", a(1), c.n);
    // The copy starts at n = 100 and keeps its state between calls: 101, then 102, while c.n stays
    // 100.
    auto b = c.bump();
    int first = b();
    int second = b();
    printf("%d %d %d\n", first, second, c.n);
    auto w = c.both();
    c.n = 2;
    printf("%d\n", w(3));
    Box<int> box{4};
    auto k = box.keep();
    box.v = 0;
    printf("%d\n", k(3));
    Pair p{1, 2.5};
    auto s = p.sum();
    p.a = 10;
    // s still has a = 1 and gives 3.5; twice() copies p afresh with a = 10 and gives 25.
    printf("%g %g %d\n", s(), p.twice(), (int)sizeof(s));
    return 0;
}
