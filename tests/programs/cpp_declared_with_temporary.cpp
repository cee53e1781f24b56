// An object declared with a temporary as its constructor's argument,
// T x(U(3)) or T x(U{3}): the group holds no declarator, so x is an object
// (not a function); T x(U()) still declares a function (A has no default
// constructor, so an object there would not compile).
#include "check.h"

struct A {
    int v;
    A(int x) : v(x) {}
    A(int x, int y) : v(x * 10 + y) {}
};
struct B {
    int w;
    B(const A& a) : w(a.v + 1) {}
};
struct C {
    int s;
    C(const A& a, const A& b) : s(a.v + b.v) {}
};
static int twice(A a) { return 2 * a.v; }

int main()
{
    A e(A(3));
    CHECK(e.v == 3);
    B b(A(4));
    CHECK(b.w == 5);
    B c(A{5});
    CHECK(c.w == 6);
    B d(A(1, 2));
    CHECK(d.w == 13);
    C sum(A(2), A(3, 4));
    CHECK(sum.s == 36);
    B none(A());  // a function taking a function returning A
    CHECK(twice(A(7)) == 14);
    printf("%d failures\n", failures);
    return 0;
}
