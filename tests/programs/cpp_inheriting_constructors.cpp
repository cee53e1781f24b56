// Inheriting constructors: "using B::B;" gives the derived class B's constructors
// (but the copy and move ones and those it declares itself), each building B from
// the arguments and the derived class's own members by their default member
// initialisers or default constructors; defaulted arguments, access as in B,
// template bases and class templates, several levels and several bases.
#include <stdio.h>

struct Name {
    const char* s;
    // Printed by default construction alone: the copy constructor is implicit and silent, so
    // copying a Derived shows one more ~Name than Name().
    Name() : s("none") { printf(" Name()"); }
    ~Name() { printf(" ~Name"); }
};

struct Base {
    int a, b;
    Base() : a(0), b(0) { printf(" Base()"); }
    Base(int x, int y = 7) : a(x), b(y) { printf(" Base(%d,%d)", x, y); }
    Base(const char* p) : a(-1), b(-1) { printf(" Base(%s)", p); }
    Base(const Base& o) : a(o.a), b(o.b) { printf(" Base(copy)"); }
    ~Base() { printf(" ~Base"); }
protected:
    // Inheriting keeps this constructor protected. Overload resolution comes before the access
    // check, so Derived(6.5) outside a member or friend is an error and does not fall back to the
    // int constructor.
    Base(double d) : a((int)d), b(1) { printf(" Base(double)"); }
};

struct Derived : Base {
    using Base::Base;
    int extra = 42;
    Name name;
    // Hides the inherited Base(const char*), so Derived("x") has a and b at 0, not -1. Base, extra
    // and name are ready before the body prints.
    Derived(const char* p) : Base(0, 0) { printf(" Derived(%s)", p); }
    static Derived from_double(double d) { return Derived(d); }
};

struct Pt {
    int x, y;
    Pt(int a, int b) : x(a), y(b) {}
};

template <class T> struct Box {
    T value;
    int tag;
    Box(T v) : value(v), tag(1) { printf(" Box(T)"); }
    Box(T v, int t) : value(v), tag(t) { printf(" Box(T,int)"); }
};

struct IntBox : Box<int> {
    using Box<int>::Box;
    int twice() const { return value * 2; }
};

template <class T> struct Labeled : Box<T> {
    using Box<T>::Box;
    const char* label = "plain";
};

struct Shape {
    Pt at;
    Shape(const Pt& p) : at(p) { printf(" Shape(Pt)"); }
    Shape(int x, int y) : at(x, y) { printf(" Shape(int,int)"); }
    virtual ~Shape() {}
    virtual int area() const { return 0; }
};

struct Rect : Shape {
    using Shape::Shape;
    int w = 2, h = 3;
    int area() const override { return w * h; }
};

struct Square : Rect {
    using Rect::Rect;
    int area() const override { return w * w; }
};

struct Counter {
    int count;
    Counter(int c) : count(c) { printf(" Counter(%d)", c); }
};

struct Named {
    const char* n;
    Named(const char* s) : n(s) { printf(" Named(%s)", s); }
};

// Neither base has a default constructor, so an inherited constructor, which has arguments for one
// base only, cannot build a Both. The two-argument constructor is needed to start both bases.
struct Both : Counter, Named {
    using Counter::Counter;
    using Named::Named;
    Both(int c, const char* s) : Counter(c), Named(s) {}
};

int main()
{
    printf("two arguments:");
    {
        // Prints Base(3,4) and then Name(), as a base is built before the members. The values end
        // their line before the block closes, so ~Name ~Base come out after them.
        Derived d(3, 4);
        printf(" | %d %d %d %s\n", d.a, d.b, d.extra, d.name.s);
    }
    printf("\none with a default:");
    {
        Derived d(1);
        printf(" | %d %d\n", d.a, d.b);
    }
    printf("\nthe default:");
    {
        // Derived declares a constructor and so gets no implicit default one; the inherited Base()
        // serves here, giving 0 0 42.
        Derived d;
        printf(" | %d %d %d\n", d.a, d.b, d.extra);
    }
    printf("\nits own with the same parameters:");
    {
        Derived d("x");
        printf(" | %d %d\n", d.a, d.b);
    }
    printf("\nbraces and a temporary:");
    {
        Derived d{8, 9};
        Derived e = Derived(5, 6);
        printf(" | %d %d %d %d\n", d.a, d.b, e.a, e.b);
    }
    printf("\na copy:");
    {
        Derived d(2, 3);
        Derived c = d;
        printf(" | %d %d %d\n", c.a, c.b, c.extra);
    }
    printf("\nprotected, from a member:");
    {
        Derived d = Derived::from_double(6.5);
        printf(" | %d %d\n", d.a, d.b);
    }
    printf("\ntemplate bases:");
    IntBox ib(4);
    IntBox ib2(5, 9);
    Labeled<double> lb(2.5);
    Labeled<const char*> ls("txt", 3);
    printf(" | %d %d %d | %d %d | %.1f %d %s | %s %d %s\n", ib.value, ib.tag, ib.twice(), ib2.value, ib2.tag,
           lb.value, lb.tag, lb.label, ls.value, ls.tag, ls.label);
    printf("levels:");
    Rect r(Pt(1, 2));
    // The arguments go through Rect to Shape(int,int) and set at, not w and h. Those keep 2 and 3,
    // so area() is 2 * 2 = 4 here and 6 for r.
    Square s(3, 4);
    Shape* shapes[2] = { &r, &s };
    printf(" | %d %d %d %d | %d %d\n", r.at.x, r.at.y, s.at.x, s.at.y, shapes[0]->area(), shapes[1]->area());
    printf("several bases:");
    Both b1(5, "five");
    printf(" | %d %s\n", b1.count, b1.n);
    return 0;
}
