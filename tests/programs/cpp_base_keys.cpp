// Bases whose class key differs from the derived class's (struct D : B with B
// a class), bases of classes in a namespace named in constructor initialiser
// lists by their plain name, and the derived-to-base pointer conversions of
// assignment, initialisation, arguments and results.
#include <cstdio>

class B {
public:
    B(int v) : v_(v) {}
    virtual ~B() {}
    virtual int f() const { return v_; }
    int v_;
};
struct D : B {
    D() : B(2) {}
    int f() const { return 20 + v_; }
};
class E : public B {
public:
    E() : B(3) {}
    int f() const { return 30 + v_; }
};

namespace geo {
class Shape {
public:
    Shape(const char* n) : name(n) {}
    virtual ~Shape() { std::printf("~Shape %s\n", name); }
    virtual int sides() const = 0;
    const char* name;
};
struct Square : Shape {
    Square() : Shape("square") {}
    int sides() const { return 4; }
};
namespace deep {
struct Tri : geo::Shape {
    Tri() : geo::Shape("tri") {}
    int sides() const { return 3; }
};
}
}

static int call_f(const B* b) { return b->f(); }
static B* as_base(D* d) { return d; }
static int sides(geo::Shape* s) { return s->sides(); }

int main()
{
    D d;
    E e;
    B* p = &d;
    B* q;
    q = &e;
    std::printf("%d %d %d %d\n", p->f(), q->f(), call_f(&d), as_base(&d)->f());
    B* h = new D;
    std::printf("%d\n", h->f());
    delete h;
    geo::Square sq;
    geo::deep::Tri tr;
    geo::Shape* shapes[2] = { &sq, &tr };
    for (int i = 0; i < 2; i++)
        std::printf("%s %d %d\n", shapes[i]->name, shapes[i]->sides(), sides(shapes[i]));
    geo::Shape* s = new geo::deep::Tri;
    delete s;
    return 0;
}
