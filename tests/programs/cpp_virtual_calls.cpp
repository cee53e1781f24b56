// Virtual functions: calls through base pointers and references reach the
// override of the object's class, also from members of the base; a qualified
// call is direct; pure virtual functions overridden; a base without a table
// under a class with one; destructors and constructors see their own class.
#include "check.h"
#include <string.h>

struct Shape {
    int tag;
    Shape(int t) : tag(t) {}
    virtual ~Shape() {}
    virtual int area() const { return 0; }
    virtual const char* name() const { return "shape"; }
    int twice() const { return area() * 2; }
    int tag_plus(int k) const { return tag + k; }
};

struct Square : public Shape {
    int side;
    Square(int s) : Shape(1), side(s) {}
    int area() const { return side * side; }
    const char* name() const { return "square"; }
};

struct Cube : Square {
    Cube(int s) : Square(s) { tag = 3; }
    int area() const override { return 6 * side * side; }
};

struct Rect : Shape {
    int w, h;
    Rect(int a, int b) : Shape(2), w(a), h(b) {}
    int area() const override { return w * h; }
};

// A pure function in the base, overridden below; the base's own members call it.
struct Animal {
    int legs;
    Animal(int n) : legs(n) {}
    virtual ~Animal() {}
    virtual const char* sound() const = 0;
    virtual int weight(int scale) const = 0;
    int describe(char* out) const { strcpy(out, sound()); return legs * 100 + weight(2); }
};

struct Dog : Animal {
    Dog() : Animal(4) {}
    const char* sound() const { return "woof"; }
    int weight(int scale) const { return 15 * scale; }
};

struct Bird : Animal {
    Bird() : Animal(2) {}
    const char* sound() const { return "tweet"; }
    int weight(int scale) const { return scale; }
};

// No table in the base; the class below adds one ahead of it.
struct Plain {
    int a, b;
    int sum() const { return a + b; }
};

struct Dynamic : Plain {
    int c;
    virtual int value() const { return sum() + c; }
};

struct Dynamic2 : Dynamic {
    int value() const { return sum() * c; }
};

// Which class a call from a constructor or destructor reaches.
static char seen[64];
struct Phase {
    virtual void who() { strcat(seen, "P"); }
    Phase() { who(); }
    virtual ~Phase() { who(); }
};
struct Phase2 : Phase {
    void who() { strcat(seen, "Q"); }
    Phase2() { who(); }
    ~Phase2() { who(); }
};

static int area_of(const Shape& s) { return s.area(); }
static int area_ptr(Shape* s) { return s->area(); }

struct ConstBase {
    virtual int f() const { return 1; }
    virtual int g() { return 10; }
};

struct ConstHider : ConstBase {
    int f() { return 2; }
    int g() const { return 20; }
};

int main()
{
    Square sq(3);
    Rect r(2, 5);
    Cube cu(2);
    Shape base(9);
    Shape* list[4] = { &sq, &r, &cu, &base };
    int total = 0;
    for (int i = 0; i < 4; i++)
        total += list[i]->area();
    CHECK(total == 9 + 10 + 24 + 0);
    CHECK(strcmp(list[0]->name(), "square") == 0);
    CHECK(strcmp(list[1]->name(), "shape") == 0);
    CHECK(strcmp(list[2]->name(), "square") == 0);
    CHECK(list[2]->twice() == 48);
    CHECK(list[0]->tag_plus(10) == 11);
    CHECK(list[2]->tag_plus(10) == 13);
    CHECK(area_of(cu) == 24);
    CHECK(area_of(r) == 10);
    CHECK(area_ptr(&sq) == 9);
    Shape& ref = cu;
    CHECK(ref.area() == 24);
    CHECK(cu.Square::area() == 4);
    CHECK(cu.Shape::area() == 0);
    CHECK(sq.area() == 9);

    Dog d;
    Bird b;
    Animal* zoo[2] = { &d, &b };
    char text[16];
    CHECK(zoo[0]->describe(text) == 430 && strcmp(text, "woof") == 0);
    CHECK(zoo[1]->describe(text) == 202 && strcmp(text, "tweet") == 0);
    CHECK(zoo[1]->weight(7) == 7);

    Dynamic2 dy;
    dy.a = 2;
    dy.b = 3;
    dy.c = 4;
    Dynamic* dp = &dy;
    Plain* pp = &dy;
    CHECK(dp->value() == 20);
    CHECK(dy.Dynamic::value() == 9);
    CHECK(pp->sum() == 5);
    CHECK(pp->a == 2 && pp->b == 3);

    {
        Phase2 p;
        strcat(seen, "|");
    }
    CHECK(strcmp(seen, "PQ|QP") == 0);

    // A function that differs in the const of its object hides the virtual one, it does not override it.
    ConstHider ch;
    ConstBase* cb = &ch;
    const ConstBase* ccb = &ch;
    CHECK(cb->f() == 1 && ccb->f() == 1 && ch.f() == 2);
    CHECK(cb->g() == 10 && ch.g() == 20);
    printf("%d %s\n", total, seen);
    printf("%s\n", failures ? "FAILED" : "ok");
    return 0;
}
