// Bases are built in the order the class head writes them and destroyed in
// the reverse order, whatever the layout puts first (a base with a virtual
// table is placed ahead of one without): by written constructors, by
// implicit ones, by copies and by destructors written or implicit.
#include <stdio.h>
#include "check.h"

static char order[128];
static int used;
static void note(char c)
{
    if (used < 127)
        order[used++] = c;
    order[used] = 0;
}
static void reset() { used = 0; order[0] = 0; }

struct A {
    int a = 1;
    A() { note('A'); }
    A(const A& o) : a(o.a) { note('a'); }
    ~A() { note('1'); }
};
struct P {
    int p = 2;
    P() { note('P'); }
    P(const P& o) : p(o.p) { note('p'); }
    virtual ~P() { note('2'); }
    virtual int kind() const { return 1; }
};
struct B {
    B() { note('B'); }
    B(const B&) { note('b'); }
    ~B() { note('3'); }
};

struct Written : A, P, B {
    Written() { note('W'); }
    ~Written() { note('w'); }
    int kind() const { return 7; }
};

struct Implicit : A, P, B {
    int m = 4;
};

struct Listed : B, A, P {
    Listed() : P(), A() { note('L'); }
};

struct Member {
    Member() { note('M'); }
    ~Member() { note('m'); }
};

struct WithMember : A, P {
    Member member;
    WithMember() { note('X'); }
};

int main()
{
    reset();
    {
        Written w;
        CHECK(w.kind() == 7 && w.a == 1 && w.p == 2);
    }
    printf("written: %s\n", order);
    reset();
    {
        Implicit i;
        CHECK(i.m == 4);
        reset();
        Implicit copy = i;
        CHECK(copy.a == 1 && copy.p == 2);
        printf("copied: %s\n", order);
        reset();
    }
    printf("implicit destroyed: %s\n", order);
    reset();
    {
        Listed l;
    }
    printf("listed: %s\n", order);
    reset();
    {
        WithMember x;
    }
    printf("member: %s\n", order);
    reset();
    P* q = new Written;
    delete q;
    printf("through a base: %s\n", order);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
