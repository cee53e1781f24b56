// Pointers to members: data members and member functions reached through
// objects and pointers, in arrays, as parameters and results, compared,
// null, converted from a base's member to a derived class's, and calling
// the override of a virtual function.
#include <stdio.h>
#include "check.h"

struct Point {
    int x;
    int y;
    double w;
    char tag;
    int* where;
    int get_x() const { return x; }
    int get_y() const { return y; }
    int scaled(int k) { return x * k + y; }
    void move(int dx, int dy) { x += dx; y += dy; }
};

struct Inner { int a; int b; };
struct Outer { int n; Inner in; };

typedef int (Point::*Getter)() const;
typedef int Point::*Field;

static int read_field(const Point& p, int Point::*f) { return p.*f; }
static int call_getter(const Point* p, Getter g) { return (p->*g)(); }
static Field pick(int which) { return which ? &Point::y : &Point::x; }

struct Left { int l; int left_value() const { return l + 100; } };
struct Right { int r1; int r2; int right_value() const { return r1 * 10 + r2; } };
struct Both : Left, Right { int own; };

struct Shape {
    int id;
    virtual int area() const { return 1; }
    virtual int sides() const { return 0; }
    int kind() const { return id; }
};
struct Square : Shape {
    int s;
    int area() const { return s * s; }
    int sides() const { return 4; }
};

struct Counter {
    int n;
    int step(int k) { n += k; return n; }
    int twice(int (Counter::*f)(int), int k) { (this->*f)(k); return (this->*f)(k); }
};


struct Holder {
    int Point::*which;
    int (Point::*how)(int);
};

struct Base2 { int pad; };
struct Mixed : Base2, Point { int tail; };

typedef int (Point::*Method)(int);
static Field g_field = &Point::y;
static Method g_methods[2] = { &Point::scaled, 0 };
static Field g_null;
static Field g_nulls[3];

static int apply(Point& p, Method m, int k) { return (p.*m)(k); }

struct Calc {
    int base;
    virtual double half(int k) const { return k / 2.0 + base; }
    double twice(int k) const { return 2.0 * k + base; }
    virtual void bump(int& n) const { n += 3; }
    void drop(int& n) const { n -= 1; }
    virtual long long wide(int a, int b) const { return (long long)a * 1000000 + b; }
};

struct Multi {
    int x;
    int h(int k) const { return x + k; }
    double h(double d) const { return x * d; }
    int h() const { return -x; }
    virtual int v(int k) const { return k; }
    virtual int v() const { return 100; }
};
static int use_h(int (Multi::*f)(int) const, const Multi& m) { return (m.*f)(5); }

static Field s_fields[3] = { &Point::y, 0, nullptr };
static int Mixed::*s_mixed = &Point::y;

struct Cell { int v; int w[3]; int get() const { return v; } };
static Cell make_cell(int v)
{
    Cell c;
    c.v = v;
    c.w[0] = c.w[1] = c.w[2] = v * 2;
    return c;
}
static int Cell::*s_partial[3] = { &Cell::v };

int main()
{
    Point p;
    p.x = 3; p.y = 4; p.w = 2.5; p.tag = 'q'; p.where = &p.y;
    Point* pp = &p;

    // Data members through objects and pointers.
    int Point::*pm = &Point::y;
    CHECK(p.*pm == 4);
    CHECK(pp->*pm == 4);
    pm = &Point::x;
    CHECK(p.*pm == 3 && pp->*pm == 3);
    p.*pm = 30;
    CHECK(p.x == 30);
    pp->*pm += 5;
    CHECK(p.x == 35);
    (p.*pm)++;
    CHECK(p.x == 36);
    int* ax = &(p.*pm);
    CHECK(ax == &p.x);
    double Point::*pw = &Point::w;
    CHECK(p.*pw == 2.5);
    pp->*pw = p.*pw * 2;
    CHECK(p.w == 5.0);
    char Point::*pt = &Point::tag;
    CHECK(p.*pt == 'q');
    int* Point::*pwh = &Point::where;
    CHECK(*(p.*pwh) == 4);
    CHECK(sizeof(pm) == sizeof(void*));

    // A member of class type.
    Inner Outer::*pin = &Outer::in;
    Outer o;
    o.n = 1; o.in.a = 7; o.in.b = 8;
    CHECK((o.*pin).b == 8);
    int Inner::*pb = &Inner::b;
    CHECK(o.in.*pb == 8);
    CHECK((o.*pin).*pb == 8);

    // Arrays, parameters and results.
    Field fields[2] = { &Point::x, &Point::y };
    p.x = 1; p.y = 2;
    int sum = 0;
    for (int i = 0; i < 2; i++)
        sum += p.*fields[i];
    CHECK(sum == 3);
    CHECK(read_field(p, &Point::y) == 2);
    CHECK(read_field(p, pick(0)) == 1 && read_field(p, pick(1)) == 2);
    CHECK(p.*pick(1) == 2);

    // Comparison and null.
    Field f1 = &Point::x, f2 = &Point::x, f3 = &Point::y;
    CHECK(f1 == f2);
    CHECK(f1 != f3);
    CHECK(!(f1 == f3));
    Getter g0 = 0;
    CHECK(g0 == 0);
    CHECK(!g0);
    Getter g1 = &Point::get_x;
    CHECK(g1 != 0);
    CHECK(g1 == &Point::get_x);
    CHECK(g1 != &Point::get_y);

    // Member functions: const ones, with arguments, through objects and pointers.
    p.x = 6; p.y = 7;
    int (Point::*gx)() const = &Point::get_x;
    CHECK((p.*gx)() == 6);
    CHECK((pp->*gx)() == 6);
    gx = &Point::get_y;
    CHECK((p.*gx)() == 7);
    int (Point::*sc)(int) = &Point::scaled;
    CHECK((p.*sc)(10) == 67);
    CHECK((pp->*sc)(2) + 1 == 20);
    void (Point::*mv)(int, int) = &Point::move;
    (pp->*mv)(1, -1);
    CHECK(p.x == 7 && p.y == 6);
    Getter getters[2] = { &Point::get_x, &Point::get_y };
    CHECK((p.*getters[0])() * 10 + (p.*getters[1])() == 76);
    CHECK(call_getter(pp, &Point::get_y) == 6);
    const Point cp = p;
    CHECK((cp.*getters[1])() == 6);
    CHECK(cp.*fields[0] == 7);

    // Through this inside a member function, the pointer passed as a parameter.
    Counter c;
    c.n = 0;
    CHECK(c.twice(&Counter::step, 5) == 10);

    // A base's member used on a derived object: the base subobject is found.
    Both both;
    both.l = 1; both.r1 = 2; both.r2 = 3; both.own = 4;
    int Right::*rp = &Right::r2;
    CHECK(both.*rp == 3);
    Both* bp = &both;
    CHECK(bp->*rp == 3);
    bp->*rp = 9;
    CHECK(both.r2 == 9);
    int (Right::*rv)() const = &Right::right_value;
    CHECK((both.*rv)() == 29);
    CHECK((bp->*rv)() == 29);
    int (Left::*lv)() const = &Left::left_value;
    CHECK((both.*lv)() == 101);
    // &Both::r2 names Right's member; converted to a member of Both it is found the same.
    int Both::*bq = &Both::r2;
    CHECK(both.*bq == 9);
    int Both::*bo = &Both::own;
    CHECK(both.*bo == 4);
    bq = rp;
    CHECK(both.*bq == 9);
    bq = &Right::r1;
    CHECK(bp->*bq == 2);

    // A virtual function reached through a member pointer calls the override.
    Square sq;
    sq.id = 5; sq.s = 3;
    Shape* sh = &sq;
    int (Shape::*ar)() const = &Shape::area;
    CHECK((sh->*ar)() == 9);
    CHECK((sq.*ar)() == 9);
    ar = &Shape::sides;
    CHECK((sh->*ar)() == 4);
    ar = &Shape::kind;
    CHECK((sh->*ar)() == 5);
    Shape plain;
    plain.id = 2;
    ar = &Shape::area;
    CHECK((plain.*ar)() == 1);


    // Nulls: a data member pointer's null differs from the first member's offset.
    int Point::*n = nullptr;
    int Point::*z = 0;
    int Point::*first = &Point::x;
    CHECK(n == nullptr && z == 0 && nullptr == n && 0 == z);
    CHECK(!n && !z);
    CHECK(first != nullptr && first != 0 && !!first);
    CHECK(first != n);
    CHECK(n ? 0 : 1);
    n = &Point::y;
    CHECK(n && n != nullptr);
    n = 0;
    CHECK(n == z);
    CHECK(g_null == nullptr && g_nulls[2] == nullptr);
    CHECK(!g_methods[1]);
    int Mixed::*mn = z;
    CHECK(mn == nullptr);
    int Mixed::*mx = first;
    Mixed mixed;
    mixed.pad = 1; mixed.x = 2; mixed.y = 3; mixed.tail = 4;
    CHECK(mixed.*mx == 2);
    mx = &Mixed::tail;
    CHECK(mixed.*mx == 4);

    // Static tables, members of a structure, and calls inside larger expressions.
    p.x = 2; p.y = 5;
    CHECK(p.*g_field == 5);
    CHECK((p.*g_methods[0])(3) == 11);
    CHECK(10 + (p.*g_methods[0])(1) == 17);
    CHECK(apply(p, &Point::scaled, 2) + apply(p, g_methods[0], 1) == 16);
    Holder h;
    h.which = &Point::y;
    h.how = &Point::scaled;
    CHECK(p.*h.which == 5);
    CHECK((p.*h.how)(10) == 25);
    CHECK((pp->*h.how)((p.*h.how)(1)) == 19);

    // Virtual and plain functions through the same pointers, many times over:
    // results of every kind, and calls as arguments of other calls.
    Calc calc;
    calc.base = 1;
    double (Calc::*dm[2])(int) const = { &Calc::half, &Calc::twice };
    void (Calc::*vm[2])(int&) const = { &Calc::bump, &Calc::drop };
    double dsum = 0;
    int count = 0;
    for (int i = 0; i < 1000; i++) {
        dsum += (calc.*dm[i % 2])(i);
        (calc.*vm[i % 2])(count);
    }
    CHECK(dsum == 625750.0);
    CHECK(count == 1000);
    const Calc* cc = &calc;
    long long (Calc::*wm)(int, int) const = &Calc::wide;
    CHECK((cc->*wm)(12, 34) == 12000034LL);
    printf("calc %.1f %.1f %lld\n", (cc->*dm[0])(5), (cc->*dm[1])(5), (calc.*wm)(1, 2));

    // &C::f of an overloaded function: the overload of the pointer's type.
    Multi mu;
    mu.x = 3;
    int (Multi::*ha)(int) const = &Multi::h;
    double (Multi::*hb)(double) const = &Multi::h;
    int (Multi::*hc)() const = &Multi::h;
    CHECK((mu.*ha)(1) == 4 && (mu.*hb)(1.5) == 4.5 && (mu.*hc)() == -3);
    ha = &Multi::h;
    CHECK((mu.*ha)(2) == 5);
    CHECK(use_h(&Multi::h, mu) == 8);
    int (Multi::*va)(int) const = &Multi::v;
    int (Multi::*vb)() const = &Multi::v;
    CHECK((mu.*va)(9) == 9 && (mu.*vb)() == 100);

    // Initialisers: nulls in tables, a base's member for a derived class.
    CHECK(s_fields[0] != nullptr && s_fields[1] == nullptr && s_fields[2] == nullptr);
    Field l_fields[2] = { 0, &Point::x };
    CHECK(l_fields[0] == nullptr && l_fields[1] == &Point::x);
    mixed.y = 6;
    CHECK(mixed.*s_mixed == 6);

    // Results of calls as objects, a member array, a const member pointer,
    // and lists that leave elements out: those are null.
    int Cell::*cv = &Cell::v;
    int (Cell::*cg)() const = &Cell::get;
    CHECK(make_cell(4).*cv == 4 && (make_cell(7).*cg)() == 7);
    int (Cell::*cw)[3] = &Cell::w;
    Cell cell = make_cell(5);
    CHECK((cell.*cw)[2] == 10);
    int Cell::* const fixed = &Cell::v;
    CHECK(cell.*fixed == 5);
    int Cell::*partial[3] = { &Cell::v };
    CHECK(partial[0] == &Cell::v && partial[1] == nullptr && partial[2] == nullptr);
    CHECK(s_partial[0] != nullptr && s_partial[1] == nullptr && s_partial[2] == nullptr);

    printf("member pointers: %d failures\n", failures);
    return 0;
}
