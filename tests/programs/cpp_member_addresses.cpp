// Members and bases at nonzero offsets are built and destroyed with their
// own addresses: each object records its address when built and checks it
// when destroyed, at the end of a block, through delete, as members of
// members, as array elements and as bases behind a table pointer.
#include <new>
#include <stdio.h>
#include "check.h"

static int mismatches, built, destroyed;

struct Self {
    int tag;
    Self* me;
    Self(int t) : tag(t), me(this) { built++; }
    Self() : tag(0), me(this) { built++; }
    ~Self()
    {
        if (me != this)
            mismatches++;
        destroyed++;
    }
};

struct Holder {
    double pad;
    Self a;
    char c;
    Self b;
    Holder() : pad(1.5), a(1), c('c'), b(2) {}
};

struct Nest {
    int x;
    Holder h;
    Self tail[3];
};

struct Poly {
    virtual ~Poly() {}
    int p;
};

struct WithBase : Poly, Self {
    Self own;
    WithBase() : Self(7), own(8) {}
    ~WithBase() {}
};

int main()
{
    {
        Holder h;
        CHECK(h.a.me == &h.a && h.b.me == &h.b);
        CHECK((char*)&h.b - (char*)&h > (int)sizeof(double));
    }
    CHECK(built == 2 && destroyed == 2);
    {
        Nest n;
        CHECK(n.tail[2].me == &n.tail[2]);
    }
    CHECK(built == 7 && destroyed == 7);
    Nest* p = new Nest;
    delete p;
    CHECK(built == 12 && destroyed == 12);
    {
        WithBase w;
        Self* s = &w;
        CHECK(s->me == s && s->tag == 7 && (void*)s != (void*)&w);
        CHECK(w.own.me == &w.own);
    }
    Poly* q = new WithBase;
    delete q;
    CHECK(built == 16 && destroyed == 16);
    {
        char buf[sizeof(Self) * 2];
        Self* e = new (buf + sizeof(Self)) Self(9);
        e->~Self();
    }
    CHECK(built == 17 && destroyed == 17);
    CHECK(mismatches == 0);
    printf("%d %d %d\n", built, destroyed, mismatches);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
