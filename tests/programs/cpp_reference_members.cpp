// Reference members: bound by a constructor's initialiser list, read and
// written through the object, through pointers and copies, to scalars,
// array elements, class objects and a base subobject.
#include <stdio.h>
#include "check.h"

// Checks that a reference member stays tied to the object it was bound to in the constructor's
// initialiser list. Writes through the member show up in the original variable, and changes to the
// variable show up through the member. main reuses the same variables throughout, so the expected
// values build on the earlier steps.
struct Acc {
    int& total;
    const int& step;
    Acc(int& t, const int& s) : total(t), step(s) {}
    void add() { total = total + step; }
    int twice() const { return total * 2; }
};

struct Point { int x, y; };
struct Named { int tag; };
struct Both : Named, Point { int z; };

struct View {
    Point& p;
    double& d;
    long long& big;
    char& c;
    View(Point& q, double& e, long long& b, char& h) : p(q), d(e), big(b), c(h) {}
    int sum() const { return p.x + p.y; }
};

struct Base { int v; };
struct Holder {
    int before;
    Base& base;
    int after;
    Holder(Base& b) : before(1), base(b), after(2) {}
};

static void bump(Acc& a) { a.add(); }

int main()
{
    int t = 3, s = 4;
    Acc a(t, s);
    a.add();
    CHECK(t == 7 && a.total == 7);
    s = 10;
    // step refers to s, now 10, so t goes from 7 to 17.
    bump(a);
    CHECK(t == 17);
    CHECK(a.twice() == 34);
    Acc* pa = &a;
    pa->total = 1;
    CHECK(t == 1 && pa->step == 10);
    // The copy's references bind to the same t and s, so its add raises t from 1 to 11.
    Acc copy = a;
    copy.add();
    CHECK(t == 11 && a.total == 11);

    int arr[3] = { 5, 6, 7 };
    Acc e(arr[1], arr[2]);
    e.add();
    CHECK(arr[1] == 13 && arr[0] == 5 && arr[2] == 7);

    Point pt = { 2, 3 };
    double d = 1.5;
    long long big = 0x100000000LL;
    char c = 'a';
    View v(pt, d, big, c);
    v.p.x = 20;
    v.d *= 2;
    v.big += 5;
    v.c = 'z';
    CHECK(pt.x == 20 && v.sum() == 23);
    CHECK(d == 3.0 && big == 0x100000005LL && c == 'z');

    Both both;
    both.tag = 1; both.x = 8; both.y = 9; both.z = 10;
    // p binds to the Point part inside both, so writing w.p.y changes both.y and leaves tag and z
    // alone.
    View w(both, d, big, c);
    CHECK(w.p.x == 8 && w.p.y == 9);
    w.p.y = 90;
    CHECK(both.y == 90 && both.tag == 1 && both.z == 10);

    Base b = { 41 };
    Holder h(b);
    h.base.v++;
    CHECK(b.v == 42 && h.before == 1 && h.after == 2);
    // Expects the reference to take a pointer's space, with each int padded to that size where
    // pointers are wider.
    CHECK(sizeof(Holder) == 3 * sizeof(void*));

    printf("reference members: %d failures\n", failures);
    return 0;
}
