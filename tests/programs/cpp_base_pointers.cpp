// Pointers and references to a base subobject that does not start the
// object (a class with a table pointer of its own ahead of a plain base):
// converted when assigned, passed as arguments and bound to references, and
// restored by static_cast; compared with a pointer to the derived class.
#include <stdio.h>
#include "check.h"

struct Plain {
    int c;
};

struct Poly : Plain {
    int d;
    virtual int h() const { return d; }
};

static int read_c(Plain* p) { return p->c; }
static int read_cref(const Plain& p) { return p.c; }
static long long distance(const Plain* p, const Poly* q) { return (const char*)p - (const char*)q; }
static Plain* as_plain(Poly* p) { return p; }
static Plain& as_plain_ref(Poly& p) { return p; }

int main()
{
    Poly o;
    o.c = 5;
    o.d = 6;
    Poly* po = &o;
    Plain* pp = po;
    CHECK(pp->c == 5);
    CHECK(read_c(po) == 5);
    CHECK(read_c(&o) == 5);
    CHECK(read_cref(o) == 5);
    CHECK(read_cref(*po) == 5);
    CHECK(distance(po, po) == distance(pp, po));
    CHECK(distance(&o, &o) == (long long)((char*)pp - (char*)po));
    CHECK(as_plain(po) == pp);
    Plain* assigned;
    assigned = po;
    CHECK(assigned->c == 5);
    Poly* back = static_cast<Poly*>(pp);
    CHECK(back == po);
    CHECK(back->h() == 6);
    CHECK(static_cast<Poly*>(as_plain(po))->d == 6);
    // A pointer to the class compared with one to its base: the base subobject's address is compared.
    CHECK(pp == po && po == pp && !(pp != po) && !(po != pp));
    CHECK(pp == &o && &o == pp);
    // The same casts between references.
    Plain& pr = static_cast<Plain&>(o);
    CHECK(&pr == pp && pr.c == 5 && static_cast<Plain&>(o).c == 5);
    CHECK(&static_cast<Poly&>(pr) == po && static_cast<Poly&>(pr).d == 6);
    CHECK(&as_plain_ref(o) == pp && as_plain_ref(*po).c == 5);
    Poly other;
    CHECK(pp != &other && &other != pp);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
