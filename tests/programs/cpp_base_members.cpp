// Members of several bases named through their class inside the derived
// class (each at its own base's place in the object), a derived member that
// hides both, a name that is a local variable rather than the bases' member,
// and friends of classes in a namespace.
#include <stdio.h>
#include "check.h"

struct A {
    int m;
    int tag() const { return 10; }
};

struct B {
    int m;
    int tag() const { return 20; }
};

struct C : A, B {
    int sum() const { return A::m + B::m; }
    void set(int a, int b)
    {
        A::m = a;
        B::m = b;
    }
    int tags() const { return A::tag() + B::tag(); }
    int local() const
    {
        int m = 7;  // a local: the bases' m are not meant
        return m;
    }
};

struct Hides : A, B {
    int m;
    int own() const { return m * 100 + A::m * 10 + B::m; }
};

struct Wide : C {
    int w;
    int through() const { return B::m - A::m + w; }
};

namespace N {
class K {
    int v;
    friend class M;
    friend int see(const K& k);

public:
    K() : v(4) {}
};

class M {
public:
    int get(const K& k) const { return k.v; }
};

int see(const K& k) { return k.v + 1; }
}

int main()
{
    C c;
    c.set(1, 2);
    CHECK(c.A::m == 1 && c.B::m == 2);
    CHECK(c.sum() == 3);
    CHECK(c.tags() == 30);
    CHECK(c.local() == 7);
    B* pb = &c;
    CHECK(pb->m == 2);
    A* pa = &c;
    CHECK(pa->m == 1);

    Hides h;
    h.m = 3;
    h.A::m = 4;
    h.B::m = 5;
    CHECK(h.own() == 345);

    Wide w;
    w.set(6, 9);
    w.w = 1;
    CHECK(w.through() == 4 && w.sum() == 15);

    N::K k;
    N::M m;
    CHECK(m.get(k) == 4 && N::see(k) == 5);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
