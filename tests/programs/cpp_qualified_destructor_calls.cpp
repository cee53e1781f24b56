// Destructors called by name through a qualified name: a base's on the derived object's base
// part, and the object's own, both called directly even when virtual.
#include <stdio.h>
#include <new>

struct B {
    int v;
    B() : v(1) { }
    ~B() { printf("~B %d\n", v); }
};
struct D : B {
    D() { v = 2; }
    ~D() { printf("~D\n"); }
};
struct Other {
    int o;
    Other() : o(5) { }
    ~Other() { printf("~Other %d\n", o); }
};
struct Two : Other, B {
    Two() { v = 3; o = 6; }
};
struct VB {
    virtual ~VB() { printf("~VB\n"); }
};
struct VD : VB {
    ~VD() { printf("~VD\n"); }
};

union Room {
    double align;
    char bytes[sizeof(Two) + sizeof(VD)];
};

int main()
{
    Room room;
    D* d = new (room.bytes) D;
    d->B::~B();
    D* e = new (room.bytes) D;
    e->~D();
    D f;
    f.B::~B();
    new (&f) D;
    Two* t = new (room.bytes) Two;
    t->B::~B();
    t->Other::~Other();
    VD* vd = new (room.bytes) VD;
    vd->VB::~VB();
    vd = new (room.bytes) VD;
    VB* vb = vd;
    vb->~VB();
    return 0;
}
