// Initialisers of data members written in the class body: taken by the
// implicit default constructor and by every written constructor whose list
// does not name the member; class-typed members, arrays, expressions of
// other members and constants, nested, derived and local classes.
#include <stdio.h>
#include <string.h>
#include "check.h"

// Builds objects in many ways and checks which members get their in-class initialiser and which
// get a value from a constructor or brace list. Constructors of Inner and the destructor of
// Counted report through note into trace, so construction order and destruction can be checked as
// well as values. That log is shared, so a test that reads it must first set traced to 0. The
// check functions are otherwise independent, apart from a few globals built before main.
static int trace[32];
static int traced;
// Once 32 entries are stored, further ones are dropped, which keeps the index inside trace.
static void note(int v)
{
    if (traced < 32)
        trace[traced++] = v;
}

// Each constructor leaves its own kind of code: 100 for the default, 100 + x for one int, 200 + v
// for two. Inner(1, 2) stores v = 12 and logs 212. The initialiser list sets v before the body
// reads it.
struct Inner {
    int v;
    Inner() : v(-1) { note(100); }
    Inner(int x) : v(x) { note(100 + x); }
    Inner(int a, int b) : v(a * 10 + b) { note(200 + v); }
};

struct Pt {
    int x, y;
};

struct Plain {
    int x = 5;
    int y{7};
    // The one member without an initialiser: a local Plain p leaves it indeterminate, while a
    // brace list that omits it makes it zero.
    int z;
    double d = 2.5;
    const char* s = "text";
    char name[8] = "abc";
    int a[3] = { 1, 2, 3 };
    // The two elements left out become zero.
    int b[4]{ 4, 5 };
    long long big = 1LL << 40;
    unsigned char small = 250;
    bool flag{ true };
};

static const int scale = 4;

struct Derived {
    static const int K = 3;
    int first = 2;
    int second = first * 10;
    // Reads second, so it must stay declared after it: 20 + 3 + 4 = 27.
    int third = second + K + scale;
    int table[K] = { K, K * 2, K * 3 };
    // An implicit copy would copy this pointer, leaving it aimed at the source object.
    Derived* self = this;
    int sum() const { return first + second + third; }
};

struct Members {
    Inner one{ 3 };
    Inner two = Inner(4);
    // Needs Inner(int) to stay non-explicit, because this form converts from int.
    Inner three = 5;
    Inner four{ 1, 2 };
    Inner plain;
    Pt p{ 1, 2 };
    Pt q = { 3, 4 };
    // Members are initialised in declaration order, so one and two already hold 3 and 4 here.
    int after = one.v + two.v;
};

struct Written {
    int a = 11;
    int b = 22;
    int c = 33;
    Inner in{ 6 };
    Written() {}
    Written(int x) : b(x) {}
    // A member named in the list ignores its in-class initialiser altogether: for (1, 2), in is
    // built once with 3 and never with 6.
    Written(int x, int y) : a(x), c(y), in(x + y) {}
    // The delegated constructor finishes first, giving a = 11, b = 7 and c = 33; only then does
    // the body change c to 99.
    Written(const char*) : Written(7) { c = 99; }
};

struct Outer {
    struct Nested {
        int n = 8;
        int m{ n + 1 };
    };
    Nested nested;
    int own = 1;
};

struct Base {
    int base_value = 40;
    Base() {}
};

struct Child : Base {
    // The base is complete before this runs, so it reads 40 and yields 42.
    int child_value = base_value + 2;
};

struct Counted {
    int id = 3;
    ~Counted() { note(900 + id); }
};

struct Constants {
    static constexpr int N = 4;
    static const int M = N * 2;
    static constexpr double PI = 3.25;
    static constexpr char letter = 'q';
    int cells[N];
    double area(double r) const { return PI * r * r; }
};

constexpr int square(int x) { return x * x; }
constexpr int seven = 7;

struct Defaulted {
    int x = 3;
    Inner in{ 9 };
    // Defaulting on the first declaration keeps both in-class initialisers in effect, as if no
    // constructor were written.
    Defaulted() = default;
    Defaulted(int v) : x(v) {}
};

struct Copyable {
    int v;
    Inner in{ 2 };
    Copyable(int x) : v(x) {}
    Copyable(const Copyable&) = default;
    Copyable& operator=(const Copyable&) = default;
};

// Taking c by value runs the defaulted copy constructor; v = 5 and in.v = 8 give 58.
static int copy_value(Copyable c) { return c.v * 10 + c.in.v; }

namespace shapes {
struct Box {
    int w = 2, h = 3;
    int area() const { return w * h; }
};
}

static int width_of(Plain p) { return p.x; }

Plain global_plain;
Plain global_listed = { 9 };
// Built before main, so its Inner has already logged 106 when the checks start.
Written global_written(8);

static int check_defaults()
{
    Plain p;
    CHECK(p.x == 5 && p.y == 7);
    CHECK(p.d == 2.5);
    CHECK(strcmp(p.s, "text") == 0);
    CHECK(strcmp(p.name, "abc") == 0 && p.name[3] == 0 && p.name[7] == 0);
    CHECK(p.a[0] == 1 && p.a[1] == 2 && p.a[2] == 3);
    CHECK(p.b[0] == 4 && p.b[1] == 5 && p.b[2] == 0 && p.b[3] == 0);
    CHECK(p.big == 1099511627776LL);
    CHECK(p.small == 250);
    CHECK(p.flag);
    CHECK(global_plain.x == 5 && global_plain.y == 7 && global_plain.a[2] == 3);
    Plain copy = p;
    CHECK(copy.x == 5 && copy.b[1] == 5);
    Plain many[3];
    CHECK(many[0].x == 5 && many[2].y == 7 && many[1].a[1] == 2);
    Plain* h = new Plain;
    CHECK(h->x == 5 && h->d == 2.5 && h->b[0] == 4);
    delete h;
    return 0;
}

static void check_expressions()
{
    Derived d;
    CHECK(d.first == 2 && d.second == 20 && d.third == 27);
    CHECK(d.table[0] == 3 && d.table[1] == 6 && d.table[2] == 9);
    CHECK(d.self == &d);
    CHECK(d.sum() == 49);
    CHECK(Derived::K == 3);
    int bound[Derived::K];
    CHECK(sizeof(bound) == 3 * sizeof(int));
}

static void check_members()
{
    // Drops the entry left by global_written, so that trace[0] belongs to m.
    traced = 0;
    Members m;
    CHECK(m.one.v == 3 && m.two.v == 4 && m.three.v == 5 && m.four.v == 12 && m.plain.v == -1);
    CHECK(m.p.x == 1 && m.p.y == 2 && m.q.x == 3 && m.q.y == 4);
    CHECK(m.after == 7);
    // The members are built in their declared order.
    CHECK(traced == 5 && trace[0] == 103 && trace[1] == 104 && trace[2] == 105 && trace[3] == 212 &&
          trace[4] == 100);
}

static void check_written()
{
    Written w0;
    CHECK(w0.a == 11 && w0.b == 22 && w0.c == 33 && w0.in.v == 6);
    Written w1(5);
    CHECK(w1.a == 11 && w1.b == 5 && w1.c == 33 && w1.in.v == 6);
    Written w2(1, 2);
    CHECK(w2.a == 1 && w2.b == 22 && w2.c == 2 && w2.in.v == 3);
    Written w3("x");
    CHECK(w3.a == 11 && w3.b == 7 && w3.c == 99);
    CHECK(global_written.a == 11 && global_written.b == 8);
}

static void check_nested()
{
    Outer o;
    CHECK(o.nested.n == 8 && o.nested.m == 9 && o.own == 1);
    Outer::Nested n;
    CHECK(n.m == 9);
    Child c;
    CHECK(c.base_value == 40 && c.child_value == 42);
    traced = 0;
    {
        Counted k;
        CHECK(k.id == 3);
    }
    // Checked after the inner block closes, since k's destructor logs 900 + 3 there.
    CHECK(traced == 1 && trace[0] == 903);
}

static void check_aggregates()
{
    Plain t = Plain();
    CHECK(t.x == 5 && t.y == 7 && t.a[2] == 3);
    Plain u = Plain{};
    CHECK(u.x == 5 && u.b[1] == 5);
    CHECK(width_of(Plain()) == 5);
    // A brace list sets the members it gives; the others keep their initialisers or become zero.
    Plain v = { 1, 2 };
    CHECK(v.x == 1 && v.y == 2 && v.z == 0 && v.d == 2.5 && v.a[1] == 2 && v.flag);
    CHECK(global_listed.x == 9 && global_listed.y == 7 && global_listed.z == 0 && global_listed.a[2] == 3);
    static Plain kept = { 1, 2, 3 };
    CHECK(kept.x == 1 && kept.z == 3 && kept.d == 2.5);
    Plain* w = new Plain[2];
    CHECK(w[1].x == 5 && w[1].y == 7);
    delete[] w;
    Defaulted d;
    CHECK(d.x == 3 && d.in.v == 9);
    Defaulted e(4);
    CHECK(e.x == 4 && e.in.v == 9);
    shapes::Box box;
    CHECK(box.area() == 6);
    // Defaulted copies copy every member.
    Copyable one(5);
    // Moves in.v away from its initialiser's 2; otherwise a copy that reran the initialiser would
    // look the same as one that copied the member.
    one.in.v = 8;
    Copyable two = one;
    CHECK(two.v == 5 && two.in.v == 8);
    Copyable three(1);
    three = one;
    CHECK(three.v == 5 && three.in.v == 8 && copy_value(one) == 58);
}

static void check_constants()
{
    Constants c;
    CHECK(Constants::N == 4 && Constants::M == 8 && c.N == 4);
    CHECK(sizeof(c.cells) == 4 * sizeof(int));
    CHECK(Constants::PI == 3.25 && c.area(2.0) == 13.0);
    CHECK(Constants::letter == 'q');
    // An array bound must be a constant expression, here 8 + 7 = 15.
    int bound[Constants::M + seven];
    CHECK(sizeof(bound) == 15 * sizeof(int));
    CHECK(square(5) == 25);
    switch (8) {
    // A case label needs a constant too; M is 8, so default is not reached.
    case Constants::M: break;
    default: CHECK(0);
    }
}

static void check_local()
{
    struct Local {
        int v = 42;
        int w = v + 1;
        int get() const { return v + w; }
    };
    Local l;
    CHECK(l.v == 42 && l.w == 43 && l.get() == 85);
    struct WithCtor {
        int a = 1;
        int b = 2;
        WithCtor(int x) : a(x) {}
    };
    WithCtor k(10);
    CHECK(k.a == 10 && k.b == 2);
}

int main()
{
    check_defaults();
    check_expressions();
    check_members();
    check_written();
    check_nested();
    check_aggregates();
    check_constants();
    check_local();
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
