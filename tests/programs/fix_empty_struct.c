/* Empty structures and unions in C: no bytes, and copies of them touch no neighbour. */
#include "check.h"
#include <string.h>

/* A GNU C extension: a structure with no members has size 0, where C++ would give it 1. */
struct E {};
union U {};
struct W { char a; struct E e; char b; union U u; short c; };
struct A { struct E arr[4]; int n; };
struct H { struct E e; int v; };

/* Values declared on both sides of g_e and, in main, around the locals are checked after the
   copies to reveal stray writes. */
static char g_before = 'b';
static struct E g_e[3];
static char g_after = 'a';
static union U g_u;
static struct W g_w = { 1, {}, 2, {}, 3 };
static int calls;

static struct E pass_e(struct E x) { calls++; return x; }
static union U pass_u(int a, union U x, long long b) { calls += a + (int)b; return x; }
static int sum_around(int a, struct E x, int b, union U u, int c) { return a + b + c; }
static struct H bump(struct H h) { h.v++; return h; }

/* every call gives back the stack its arguments took */
static int loop_calls(void)
{
    struct E e;
    int i, s = 0;
    /* Leaking even 8 bytes a call would take 2.4 MB by the end, which could exhaust a small stack. */
    for (i = 0; i < 300000; i++)
        s += sum_around(1, e, 0, g_u, 0);
    return s;
}

static int steps(void)
{
    struct E *q = g_e;
    q++;
    q += 2;
    /* Every step is 0 bytes, so all three distances are 0. They are taken through char pointers
       because subtracting struct E pointers would divide by a zero size. */
    return (int)((char *)q - (char *)g_e) + (int)((char *)&q[5] - (char *)g_e) + (int)((char *)&g_e[2] - (char *)g_e);
}

int main(void)
{
    char before = 'x';
    struct E l1, l2;
    char mid = 'y';
    union U u1, u2;
    char after = 'z';
    struct W w = { 4, {}, 5, {}, 6 };
    struct W w2;
    struct A a;
    struct H h = { {}, 10 };

    CHECK(sizeof(struct E) == 0);
    CHECK(sizeof(union U) == 0);
    CHECK(sizeof l1 == 0 && sizeof u1 == 0);
    CHECK(sizeof(struct E[5]) == 0 && sizeof g_e == 0);
    CHECK(sizeof(struct W) == 4);
    CHECK(sizeof(struct A) == sizeof(int));
    CHECK(sizeof(struct H) == sizeof(int));
    CHECK((char *)&w.b - (char *)&w.a == 1);
    CHECK((char *)&w.c - (char *)&w.a == 2);

    /* copies of no bytes: locals, members, array elements, through pointers */
    l1 = pass_e(l2);
    u1 = pass_u(1, u2, 2);
    w.e = l1;
    w.u = u1;
    w2 = w;
    g_e[1] = l1;
    *g_e = g_e[2];
    /* arr takes no space, so arr[2] has the same address as n, and a copy that wrote even one byte
       could spoil 77. */
    a.n = 77;
    a.arr[2] = l1;
    memcpy(&l1, &l2, sizeof l1);
    g_u = pass_u(2, g_u, 3);
    CHECK(before == 'x' && mid == 'y' && after == 'z');
    CHECK(g_before == 'b' && g_after == 'a');
    CHECK(w2.a == 4 && w2.b == 5 && w2.c == 6);
    CHECK(w.a == 4 && w.b == 5 && w.c == 6);
    CHECK(a.n == 77);
    CHECK(g_w.a == 1 && g_w.b == 2 && g_w.c == 3);

    /* calls that return and take them beside other arguments */
    CHECK(sum_around(1, l1, 2, u1, 3) == 6);
    CHECK(sum_around(1, pass_e(pass_e(l1)), 20, pass_u(1, u1, 1), 300) == 321);
    h = bump(bump(h));
    h.e = pass_e(h.e);
    CHECK(h.v == 12);
    /* The three pass_u calls add 1 + 2, 2 + 3 and 1 + 1, and the four pass_e calls add 1 each, 14
       in all. */
    CHECK(calls == 3 + 5 + 4 + 2);
    CHECK(steps() == 0);
    CHECK(loop_calls() == 300000);
    printf("empty structs: %d failures\n", failures);
    return 0;
}
