/* Stores that change a value a register may still hold: through a pointer,
   a structure member, an array element, a pointer to pointer, a byte pointer
   over a wider variable, and a call that writes a global. Every read after
   such a store must see the new value. */
#include <stdio.h>
#include <string.h>

#include "check_values.h"

int g;
long long g64;
short g16;
double gd;
int garr[8];
struct pair { int a, b; long long c; } gs;

static void set_g(int v) { g = v; }
static void add_g(int v) { g += v; }
static void set_through(int* p, int v) { *p = v; }
static int* pick(int* a, int* b, int which) { return which ? a : b; }

static void locals_through_pointers(void)
{
    int x = 1, y = 2;
    int* p = &x;
    int a = x + y;
    *p = 10;               /* x changes behind its name */
    int b = x + y;
    CHECK(a, 3);
    CHECK(b, 12);
    x = 20;
    CHECK(*p, 20);         /* and the pointer sees the name's store */
    *p += 5;
    CHECK(x, 25);
    int** pp = &p;
    **pp = 7;
    CHECK(x, 7);
    *pp = &y;              /* p itself changes through pp */
    *p = 30;
    CHECK(y, 30);
    CHECK(x, 7);
    int* q = pick(&x, &y, 1);
    int before = x;
    *q = before * 3;
    CHECK(x, 21);
    set_through(&y, x + 1);
    CHECK(y, 22);
    printf("locals %d %d %d\n", x, y, *p);
}

static void globals_through_pointers(void)
{
    g = 1;
    int* p = &g;
    int a = g;
    *p = 2;
    int b = g;
    CHECK(a, 1);
    CHECK(b, 2);
    g64 = 0x100000000LL;
    long long w = g64;
    long long* q = &g64;
    *q += 1;
    CHECK(w, 0x100000000LL);
    CHECK(g64, 0x100000001LL);
    int* half = (int*)&g64;  /* the low half alone */
    *half = 5;
    CHECK(g64, 0x100000005LL);
    g16 = 300;
    short s = g16;
    short* ps = &g16;
    *ps = -4;
    CHECK(s, 300);
    CHECK(g16, -4);
    gd = 1.5;
    double d = gd;
    double* pd = &gd;
    *pd = d * 4;
    CHECK(gd == 6.0, 1);
    printf("globals %d %lld %d %.2f\n", g, g64, g16, gd);
}

static void members_and_elements(void)
{
    struct pair s = { 1, 2, 3 };
    struct pair* ps = &s;
    int a = s.a;
    ps->a = 11;
    CHECK(a, 1);
    CHECK(s.a, 11);
    s.b = 4;
    CHECK(ps->b, 4);
    int* pb = &s.b;
    *pb = 9;
    CHECK(s.b, 9);
    long long c = s.c;
    ps->c = c << 40;
    CHECK(s.c, 3LL << 40);
    struct pair t = { 100, 200, 300 };
    int old = s.a;
    *ps = t;               /* a block copy over every member */
    CHECK(old, 11);
    CHECK(s.a + s.b, 300);
    CHECK(s.c, 300);
    gs.a = 5;
    int ga = gs.a;
    memset(&gs, 0, sizeof gs);
    CHECK(ga, 5);
    CHECK(gs.a, 0);

    int arr[6] = { 0, 1, 2, 3, 4, 5 };
    int e = arr[2];
    int* q = arr;
    q[2] = 50;
    CHECK(e, 2);
    CHECK(arr[2], 50);
    int i = 3;
    int e3 = arr[i];
    arr[3] = 33;           /* a constant index over the variable one's element */
    CHECK(e3, 3);
    CHECK(arr[i], 33);
    arr[i] = 34;
    CHECK(arr[3], 34);
    garr[1] = 1;
    int g1 = garr[1];
    int* gp = &garr[0];
    gp[1] = 2;
    *(gp + 1) += 3;
    CHECK(g1, 1);
    CHECK(garr[1], 5);
    memcpy(arr, garr, sizeof arr);
    CHECK(arr[1], 5);
    CHECK(arr[2], 0);
    printf("members %d %d %lld %d %d\n", s.a, s.b, s.c, arr[1], garr[1]);
}

static void calls_that_write(void)
{
    g = 3;
    int a = g;
    set_g(8);
    int b = g;
    CHECK(a, 3);
    CHECK(b, 8);
    int sum = 0;
    for (int i = 0; i < 5; i++) {
        sum += g;          /* g changes in the call at the end of each turn */
        add_g(1);
    }
    CHECK(sum, 8 + 9 + 10 + 11 + 12);
    CHECK(g, 13);
    printf("calls %d %d\n", sum, g);
}

static void byte_views(void)
{
    int w = 0x01020304;
    unsigned char* c = (unsigned char*)&w;
    int a = w;
    c[0] = 0xFF;
    CHECK(a, 0x01020304);
    CHECK(w, 0x010203FF);
    c[3] = 0x80;
    CHECK(w, (int)0x800203FF);
    long long v = -1;
    short* h = (short*)&v;
    h[1] = 0;
    CHECK(v, (long long)0xFFFFFFFF0000FFFFULL);
    double d = 1.0;
    unsigned long long* bits = (unsigned long long*)&d;
    double before = d;
    *bits ^= 0x8000000000000000ULL;  /* the sign bit */
    CHECK(before == 1.0, 1);
    CHECK(d == -1.0, 1);
    printf("bytes %08x %llx %.1f\n", (unsigned)w, (unsigned long long)v, d);
}

static void two_pointers_one_place(void)
{
    int a[4] = { 1, 2, 3, 4 };
    int* p = &a[1];
    int* q = a + 1;
    int t = *p;
    *q = 20;
    int u = *p;
    CHECK(t, 2);
    CHECK(u, 20);
    int* r = &a[0];
    r[1] = 21;             /* the same element from another base */
    CHECK(*p, 21);
    CHECK(p[1], 3);
    q[1] += p[0];
    CHECK(a[2], 24);
    printf("pointers %d %d %d %d\n", a[0], a[1], a[2], a[3]);
}

static void unions_and_neighbours(void)
{
    union { int i; float f; unsigned char b[4]; } u;
    u.f = 1.0f;
    int bits = u.i;
    u.b[3] = 0xC0;         /* the float's top byte through the byte view */
    CHECK(bits, 0x3F800000);
    CHECK(u.f == -4.0f, 1);
    u.i = 0;
    CHECK(u.f == 0.0f, 1);
    struct { int a, b, c; } t = { 1, 2, 3 };
    int* p = &t.a;
    int old_b = t.b;
    p[1] = 20;             /* t.b through a pointer to t.a */
    *(p + 2) += 30;
    CHECK(old_b, 2);
    CHECK(t.b, 20);
    CHECK(t.c, 33);
    int cells[4] = { 0, 0, 0, 0 };
    int total = 0;
    for (int i = 0; i < 4; i++) {
        int* q = &cells[i];
        *q = i * i;
        total += cells[i];  /* read back by index right after the store */
    }
    CHECK(total, 0 + 1 + 4 + 9);
    printf("unions %08x %.1f %d %d %d\n", (unsigned)bits, (double)u.f, t.b, t.c, total);
}

int main(void)
{
    locals_through_pointers();
    globals_through_pointers();
    members_and_elements();
    calls_that_write();
    byte_views();
    two_pointers_one_place();
    unions_and_neighbours();
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
