// Rvalue references: functions that return them, casts to them, and the
// overloads and constructors that an rvalue (a cast's, a call's, a temporary)
// chooses over the ones for lvalues.
#include <stdio.h>

static int failures;
// #value keeps the expression's source text for the failure message, while the value itself is
// evaluated once, as the argument.
#define CHECK(expected, value) check(expected, value, #value, __LINE__)
static void check(int expected, int value, const char* text, int line)
{
    if (expected != value) {
        printf("line %d: %s is %d, not %d\n", line, text, value, expected);
        failures++;
    }
}

// T is deduced from an lvalue, so T&& is a true rvalue reference here. The cast moves nothing; it
// only lets overload resolution pick the && versions.
template <class T> T&& mv(T& x) { return (T&&)x; }
template <class T> T&& mv2(T& x) { return static_cast<T&&>(x); }
int&& plain_mv(int& x) { return (int&&)x; }
int& plain_ref(int& x) { return x; }

struct A {
    // k records which constructor ran: 0 for a direct build, 1 for a copy, 2 for a move. A move
    // also sets the source's v to -1.
    int k;
    int v;
    A() : k(0), v(0) {}
    A(int x) : k(0), v(x) {}
    A(const A& o) : k(1), v(o.v) {}
    A(A&& o) : k(2), v(o.v) { o.v = -1; }
};
A make(int v) { return A(v); }

int which(const A&) { return 1; }
int which(A&&) { return 2; }
int which_i(const int&) { return 1; }
int which_i(int&&) { return 2; }
int which_lr(int&) { return 1; }
int which_lr(int&&) { return 2; }

struct Holder {
    A a;
    int from;
    Holder(const A& x) : a(x), from(1) {}
    // x has a name and so is an lvalue; without the cast the member would be copied and a.k would
    // be 1.
    Holder(A&& x) : a(static_cast<A&&>(x)), from(2) {}
};

struct Base { int b; Base() : b(7) {} };
struct Derived : Base { int d; Derived() : d(8) {} };

int main()
{
    int i = 5;
    // r refers to i itself, with no temporary in between, so writing 6 through r changes i.
    int&& r = mv(i);
    r = 6;
    CHECK(6, i);
    int&& r2 = (int&&)i;
    r2 = 7;
    CHECK(7, i);
    int&& r3 = static_cast<int&&>(i);
    r3++;
    CHECK(8, i);
    int&& r4 = plain_mv(i);
    r4 = 9;
    CHECK(9, i);
    int&& r5 = mv2(i);
    r5 = 10;
    CHECK(10, i);
    plain_ref(i) += 1;
    CHECK(11, i);
    (int&)i = 12;
    CHECK(12, i);
    static_cast<int&>(i) = 13;
    CHECK(13, i);
    long wide = 0;
    (long&)wide = 14;
    CHECK(14, (int)wide);
    double d = 1.0;
    double&& rd5 = mv(d);
    rd5 = 2.5;
    // check compares ints, so 2.5 is scaled to 25 to keep its fraction visible.
    CHECK(25, (int)(d * 10));

    CHECK(1, which_i(i));
    CHECK(2, which_i(mv(i)));
    CHECK(2, which_i(static_cast<int&&>(i)));
    CHECK(2, which_i(5));
    CHECK(2, which_i(i + 1));
    CHECK(1, which_lr(i));
    CHECK(2, which_lr(mv(i)));
    CHECK(2, which_lr((int&&)i));
    CHECK(1, which_lr(r));          // a named rvalue reference is an lvalue
    CHECK(1, which_lr(plain_ref(i)));
    CHECK(2, which_lr(plain_mv(i)));

    A a(3);
    CHECK(1, which(a));
    // Only a reference is bound here and no A is constructed, so a.v is still 3 when b copies it
    // later.
    CHECK(2, which(static_cast<A&&>(a)));
    CHECK(2, which(mv(a)));
    CHECK(2, which((A&&)a));
    CHECK(2, which(A(4)));
    CHECK(2, which(make(5)));
    const A ca(6);
    CHECK(1, which(ca));
    A& ra = a;
    CHECK(1, which(ra));
    A&& rra = mv(a);
    CHECK(1, which(rra));

    A b(a);
    CHECK(1, b.k);
    CHECK(3, b.v);
    A c(static_cast<A&&>(a));
    CHECK(2, c.k);
    CHECK(3, c.v);
    CHECK(-1, a.v);
    // The value 3 travels from a to c to e, each move leaving -1 behind in its source.
    A e(mv(c));
    CHECK(2, e.k);
    CHECK(3, e.v);
    A f((A&&)e);
    CHECK(2, f.k);
    A g = mv(f);
    CHECK(2, g.k);
    A h(ca);
    CHECK(1, h.k);
    A j(ra);
    CHECK(1, j.k);

    // g is an lvalue and gets copied, which leaves it intact for the move into h2.
    Holder h1(g);
    CHECK(1, h1.from);
    CHECK(1, h1.a.k);
    Holder h2(mv(g));
    CHECK(2, h2.from);
    CHECK(2, h2.a.k);
    Holder h3(A(9));
    CHECK(2, h3.from);
    CHECK(9, h3.a.v);
    Holder h4(make(10));
    CHECK(2, h4.from);
    CHECK(10, h4.a.v);

    Derived dd;
    Base& rb = (Base&)dd;
    CHECK(7, rb.b);
    Base&& rrb = static_cast<Base&&>(dd);
    CHECK(7, rrb.b);
    // Casting down is valid because rb refers to the Base part of a real Derived, dd.
    Derived& rd = (Derived&)rb;
    CHECK(8, rd.d);
    Derived& rd2 = static_cast<Derived&>(rb);
    CHECK(8, rd2.d);

    printf("%d failures\n", failures);
    return 0;
}
