/*
 * Initialises structures, unions, bit-fields and arrays at file scope and inside main, then prints
 * their members to show which initialiser reached which one. The nodes are linked statically
 * through addresses, and main walks them until the null next.
 */
#include <stdio.h>

struct P { int x; int y; };
struct Q { char c; struct P p; int n; };
union U { int i; char c; };
struct Node { int v; struct Node* next; };
struct Bits { unsigned a : 3, b : 5; int s : 4; };
struct Anon { int k; union { int i; char c; }; int t; };
typedef struct { char name[8]; int age; } Person;

struct P pt = {.y = 2, .x = 1};
/* Without inner braces, 2 and 3 fill p.x and p.y, and 4 goes to n. */
struct Q q = {1, 2, 3, 4};
struct Q qd = {.p.y = 7, .n = 9};
union U u = {0x41424344};
struct Node n3 = {3, 0};
struct Node n2 = {2, &n3};
struct Node n1 = {1, &n2};
struct Bits bits = {5, 9, -3};
struct Anon an = {1, {2}, 3};
Person people[2] = {{"ann", 30}, {"bob"}};
/* The initialiser after [2] continues at index 3, so the array has four elements. */
struct P pts[] = {[2] = {5, 6}, {7, 8}};
int g = 42;
int* gp = &g;

static int dirty(int k)
{
    int junk[16];
    int i;
    for (i = 0; i < 16; i++)
        junk[i] = k + i;
    return junk[3];
}

int main()
{
    struct Node* p;
    printf("%d %d\n", pt.x, pt.y);
    printf("%d %d %d %d\n", q.c, q.p.x, q.p.y, q.n);
    printf("%d %d %d %d\n", qd.c, qd.p.x, qd.p.y, qd.n);
    printf("%x %c\n", u.i, u.c);
    for (p = &n1; p; p = p->next)
        printf("%d ", p->v);
    printf("\n%u %u %d\n", bits.a, bits.b, bits.s);
    bits.b = 31;
    bits.a = 2;
    printf("%u %u %d\n", bits.a, bits.b, bits.s);
    printf("%d %d %d\n", an.k, an.i, an.t);
    printf("%s %d %s %d\n", people[0].name, people[0].age, people[1].name, people[1].age);
    printf("%d %d %d %d\n", pts[0].x, pts[2].y, pts[3].x, (int)(sizeof pts / sizeof pts[0]));
    printf("%d\n", *gp);
    /* Leaves nonzero values on the stack before the partly initialised locals, whose remaining
       members must still read as zero. */
    dirty(99);
    struct Q local = {7, {8}};
    int partial[6] = {1, 2};
    printf("%d %d %d %d %d %d\n", local.c, local.p.x, local.p.y, local.n, partial[1], partial[5]);
    return 0;
}
