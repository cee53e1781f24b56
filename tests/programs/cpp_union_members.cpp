// Unions of C++: a member of a class with a constructor and destructor is
// built and destroyed by the program (placement new, an explicit destructor
// call), never by the union itself; a union's own constructor, destructor
// and member functions; member initialisers in a union.
#include <stdio.h>
#include <new>
#include "check.h"

static int alive;
struct Tracked {
    int v;
    Tracked(int x) : v(x) { alive++; }
    ~Tracked() { alive--; }
};

union Holder {
    Tracked t;
    long long raw;
    Holder() : raw(0) {}
    ~Holder() {}
    int get() const { return t.v; }
};

union Numbers {
    int i = 7;
    float f;
    unsigned char bytes[4];
};

struct Tagged {
    int tag = 1;
    union {
        int i;
        double d;
    };
};

int main()
{
    {
        Holder h;
        CHECK(h.raw == 0 && alive == 0);
        new (&h.t) Tracked(42);
        CHECK(alive == 1 && h.get() == 42);
        h.t.~Tracked();
        CHECK(alive == 0);
    }
    CHECK(alive == 0);
    Holder* many = new Holder[3];
    CHECK(many[2].raw == 0 && alive == 0);
    delete[] many;
    CHECK(alive == 0);
    Numbers n;
    CHECK(n.i == 7 && sizeof(n) == 4);
    n.f = 1.0f;
    CHECK(n.bytes[3] == 0x3f);
    Tagged t;
    t.d = 2.5;
    CHECK(t.tag == 1 && t.d == 2.5);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
