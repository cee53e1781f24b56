// Virtual calls while an object with virtual and multiple bases is built and
// torn down: each constructor and destructor reaches the functions of its own
// class, with the this they expect, at every step of the chain.
#include <stdio.h>
#include <string.h>
#include "check.h"

// Builds and destroys objects with multiple and virtual bases while their constructors and
// destructors call virtual functions. Those calls append names or numbers to the shared trail
// through note, and show compares the whole trail with the expected order, then empties it. The
// order shows that a virtual call reaches the override of the class being built or destroyed, not
// one further down. A show that expects destructors has to follow the block or delete that runs
// them.
static char trail[1024];
static void note(const char* s)
{
    // The 2 leaves room for the space and the terminating zero; text that does not fit is left out
    // whole.
    if (strlen(trail) + strlen(s) + 2 < sizeof trail) {
        strcat(trail, s);
        strcat(trail, " ");
    }
}
static void show(const char* what, const char* want, int line)
{
    printf("%-6s %s\n", what, trail);
    check(strcmp(trail, want) == 0, what, line);
    trail[0] = 0;
}

struct BASE1 {
    int b1;
    BASE1() : b1(11) { note(who()); }
    virtual ~BASE1() { note(who()); }
    virtual const char* who() { return "B1"; }
};
struct BASE2 {
    int b2;
    BASE2() : b2(22) { note(two()); }
    virtual ~BASE2() { note(two()); }
    virtual const char* two() { return "B2"; }
};
struct MIBASE : BASE1, BASE2 {
    int mb;
    MIBASE() : mb(33) { note(who()); note(two()); }
    ~MIBASE() { note(who()); note(two()); }
    // mb is read through this, so MI comes back only when this points at the MIBASE object. Any
    // value but 33 gives the ? form, which no expected trail contains.
    const char* who() { return mb == 33 ? "MI" : "MI?"; }
    const char* two() { return mb == 33 ? "MI2" : "MI2?"; }
};
struct VBB : MIBASE {
    int vbb;
    VBB() : vbb(44) { note(who()); }
    ~VBB() { note(who()); }
    const char* who() { return vbb == 44 ? "VBB" : "VBB?"; }
};
struct VBD : virtual VBB {
    int vbd;
    VBD() : vbd(55) { note(who()); note(two()); }
    ~VBD() { note(who()); note(two()); }
    const char* who() { return vbd == 55 ? "VBD" : "VBD?"; }
    virtual int value() { return vbd; }
};
struct MID : virtual VBD {
    int mid;
    MID() : mid(66) { char t[16]; sprintf(t, "M%d", value()); note(t); note(who()); note(two()); }
    ~MID() { char t[16]; sprintf(t, "~M%d", value()); note(t); note(who()); }
    // vbd is ready because the virtual base VBD is built before the MID constructor body runs: 55
    // * 100 + 66 gives the 5566 in M5566.
    int value() { return vbd * 100 + mid; }
    const char* who() { return mid == 66 ? "MID" : "MID?"; }
};
struct LAST : MID {
    int last;
    LAST() : last(77) { note(who()); note(two()); char t[16]; sprintf(t, "L%d", value()); note(t); }
    ~LAST() { note(who()); }
    int value() { return last; }
    const char* who() { return last == 77 ? "LAST" : "LAST?"; }
    const char* two() { return last == 77 ? "L2" : "L2?"; }
};

// A second family: a shared virtual base reached through two paths.
struct Root {
    int r;
    Root() : r(1) { note(name()); }
    virtual ~Root() { note(name()); }
    virtual const char* name() { return "Root"; }
    virtual int depth() { return r; }
};
struct Left : virtual Root {
    int l;
    // depth() stops at Left here even inside a Both, whose rr and b are not set yet: 1 + 2 gives
    // d3.
    Left() : l(2) { note(name()); char t[8]; sprintf(t, "d%d", depth()); note(t); }
    ~Left() { note(name()); }
    const char* name() { return l == 2 ? "Left" : "Left?"; }
    int depth() { return r + l; }
};
struct Right : virtual Root {
    int rr;
    Right() : rr(3) { note(name()); }
    ~Right() { note(name()); }
    const char* name() { return rr == 3 ? "Right" : "Right?"; }
};
// The shared Root is built once, by Both, before Left and Right, so its name appears a single time
// per construction.
struct Both : Left, Right {
    int b;
    Both() : b(4) { note(name()); char t[8]; sprintf(t, "d%d", depth()); note(t); }
    ~Both() { note(name()); }
    const char* name() { return b == 4 ? "Both" : "Both?"; }
    int depth() { return r + l + rr + b; }
};

// A third family: the calls made through base pointers from outside the class, with a
// virtual base's function overridden on the way down.
struct P1 { int p1; P1() : p1(1) {} virtual ~P1() {} virtual int f1() { return p1; } };
struct P2 { int p2; P2() : p2(2) {} virtual ~P2() {} virtual int f2() { return p2; } };
struct PM : P1, P2 { int pm; PM() : pm(3) {} virtual int fm() { return pm; } };
struct PB : PM { int pb; PB() : pb(4) {} };
struct PD : virtual PB {
    int pd;
    PD() : pd(5) {}
    virtual int g() { return pd; }
    int fm() { return pd * 2; }
};
// Receives one object through three base pointers, so each call must turn a different base pointer
// into the this its override expects.
static void seen(const char* w, PD* d, PM* m, P2* b)
{
    char t[48];
    sprintf(t, "%s:%d,%d,%d", w, d->g(), m->fm(), b->f2());
    note(t);
}
struct PMID : virtual PD {
    int pmid;
    // With PMID as the class being built, g() is PD's 5, fm() is 5 * 2 and f2() is 6 * 10 + 5,
    // giving M:5,10,65. PLAST later changes the first two to 99 and 97.
    PMID() : pmid(6) { seen("M", this, this, this); }
    ~PMID() { seen("~M", this, this, this); }
    int f2() { return pmid * 10 + pd; }
};
struct PLAST : PMID {
    int plast;
    PLAST() : plast(7) { seen("L", this, this, this); }
    ~PLAST() { seen("~L", this, this, this); }
    int g() { return 99; }
    int fm() { return 97; }
};

int main()
{
    LAST* p = new LAST;
    show("new", "B1 B2 MI MI2 VBB VBD MI2 M5566 MID MI2 LAST L2 L77 ", __LINE__);
    MIBASE* mb = p;
    CHECK(strcmp(mb->who(), "LAST") == 0);
    CHECK(strcmp(mb->two(), "L2") == 0);
    VBD* vd = p;
    CHECK(vd->value() == 77);
    // The virtual destructor starts this at ~LAST although mb is a MIBASE pointer; the trail then
    // runs back through the bases to B1.
    delete mb;
    show("delete", "LAST ~M5566 MID VBD MI2 VBB MI MI2 B2 B1 ", __LINE__);
    {
        MID m;
        CHECK(m.value() == 5566);
        BASE2* b2 = &m;
        CHECK(strcmp(b2->two(), "MI2") == 0);
    }
    show("local", "B1 B2 MI MI2 VBB VBD MI2 M5566 MID MI2 ~M5566 MID VBD MI2 VBB MI MI2 B2 B1 ", __LINE__);
    Root* r = new Both;
    show("both", "Root Left d3 Right Both d10 ", __LINE__);
    CHECK(r->depth() == 10);
    delete r;
    show("~both", "Both Right Left Root ", __LINE__);
    {
        Left l;
        Root& rr = l;
        CHECK(rr.depth() == 3);
    }
    show("left", "Root Left d3 Left Root ", __LINE__);
    {
        PLAST pl;
        seen("in", &pl, &pl, &pl);
    }
    show("plast", "M:5,10,65 L:99,97,65 in:99,97,65 ~L:99,97,65 ~M:5,10,65 ", __LINE__);
    PM* pm = new PLAST;
    CHECK(pm->fm() == 97);
    delete pm;
    show("pdel", "M:5,10,65 L:99,97,65 ~L:99,97,65 ~M:5,10,65 ", __LINE__);
    printf("failures %d\n", failures);
    return failures;
}
