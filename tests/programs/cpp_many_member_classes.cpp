// Whether a class needs construction or destruction, asked through many
// member and base classes of its own: more distinct classes than a small
// question holds, the one that decides standing last.
#include <stdio.h>

#include "check.h"

// Running totals that are never reset, so each check in main counts everything built or destroyed
// so far.
static int built, destroyed;

struct P0 { int v; }; struct P1 { int v; }; struct P2 { int v; }; struct P3 { int v; };
struct P4 { int v; }; struct P5 { int v; }; struct P6 { int v; }; struct P7 { int v; };
struct P8 { int v; }; struct P9 { int v; }; struct P10 { int v; }; struct P11 { int v; };
struct P12 { int v; }; struct P13 { int v; }; struct P14 { int v; }; struct P15 { int v; };
struct P16 { int v; }; struct P17 { int v; }; struct P18 { int v; }; struct P19 { int v; };

struct Counted {
    int v;
    Counted() : v(5) { built++; }
    ~Counted() { destroyed++; }
};

struct Plain20 {
    P0 a0; P1 a1; P2 a2; P3 a3; P4 a4; P5 a5; P6 a6; P7 a7; P8 a8; P9 a9;
    P10 a10; P11 a11; P12 a12; P13 a13; P14 a14; P15 a15; P16 a16; P17 a17; P18 a18; P19 a19;
};

// Its implicit constructor and destructor have real work only because of the final member;
// everything before it is trivial.
struct LastCounts {
    Plain20 plain;
    P0 b0; P1 b1; P2 b2; P3 b3; P4 b4; P5 b5; P6 b6; P7 b7; P8 b8; P9 b9;
    P10 b10; P11 b11; P12 b12; P13 b13; P14 b14; P15 b15; P16 b16; P17 b17; P18 b18; P19 b19;
    Counted last;
};

// The bases are trivial too, so the need for construction comes from the Counted array alone,
// which adds three to each counter per object.
struct FromBases : P0, P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12, P13, P14, P15, P16, P17, P18 {
    P19 tail[2];
    Counted inner[3];
};

int main()
{
    {
        Plain20 p;
        // Set before it is read, because a Plain20 declared this way leaves its members
        // uninitialised.
        p.a19.v = 19;
        CHECK(p.a19.v == 19);
        LastCounts one;
        CHECK(built == 1 && one.last.v == 5);
    }
    CHECK(destroyed == 1);
    {
        FromBases f;
        CHECK(built == 4 && f.inner[2].v == 5);
        // Two elements with one Counted each take built from 4 to 6.
        LastCounts* many = new LastCounts[2];
        CHECK(built == 6);
        // The array form destroys both elements, taking destroyed from 1 to 3; f adds its three at
        // the end of the block, making 6.
        delete[] many;
        CHECK(destroyed == 3);
    }
    CHECK(destroyed == 6);
    printf("cpp_many_member_classes: %d failures\n", failures);
    return failures != 0;
}
