/* Narrower values stored into 64-bit objects through pointers: the store goes to the object
   the pointer names, with the value widened by its own signedness. */
#include "check.h"

struct W { int tag; long long v; unsigned long long u; };

/* The upper half starts as all ones, so storing 5 passes only if all 64 bits are written. */
static unsigned long long g_u = 18446744073709551610ULL;
static long long g_arr[4] = { 1, 2, 3, 4 };
static struct W g_w = { 9, -1, 1 };
static signed char g_c = -123;

static void put(long long* p, int x) { *p = x; }
/* An assignment yields the value converted to the type of *p: -300 becomes 2^64 - 300, and the
   cast brings back -300. */
static long long through(unsigned long long* p, short s) { return (long long)(*p = s); }

int main(void)
{
    unsigned long long* pu = &g_u;
    long long* pa = g_arr;
    struct W* pw = &g_w;
    int x = 5, neg = -7;
    short s = -300;
    unsigned char uc = 200;
    unsigned int ui = 0xFFFFFFFFu;
    int r;

    *pu = x;
    CHECK(g_u == 5);
    *pu = g_c;
    CHECK(g_u == (unsigned long long)-123LL);
    *pa = neg;
    CHECK(g_arr[0] == -7 && g_arr[1] == 2);
    pa[2] = s;
    CHECK(g_arr[2] == -300 && g_arr[3] == 4);
    *(pa + 3) = uc;
    CHECK(g_arr[3] == 200);
    pw->v = ui;
    /* ui is unsigned and widens with zeros, so v is 4294967295 and not -1; tag and u show that the
       neighbours are untouched. */
    CHECK(g_w.v == 4294967295LL && g_w.tag == 9 && g_w.u == 1);
    pw->u = neg;
    CHECK(g_w.u == (unsigned long long)-7LL);
    /* The assignment has type unsigned long long, so g_c on the right is converted as well; both
       sides are 2^64 - 123 and the comparison gives 0. */
    r = ((*pu) = g_c) < g_c;
    CHECK(r == 0 && g_u == (unsigned long long)-123LL);
    r = (int)((*pa = x) + 1);
    CHECK(r == 6 && g_arr[0] == 5);
    put(&g_arr[1], -2);
    CHECK(g_arr[1] == -2);
    CHECK(through(&g_u, s) == (long long)(unsigned long long)-300LL && g_u == (unsigned long long)-300LL);
    {
        long long local = 77, *pl = &local;
        int k;
        for (k = 0; k < 3; k++)
            *pl = k - 1;
        /* The last pass, k = 2, stores 1 through pl, and the direct read of local must see it. */
        CHECK(local == 1);
    }
    printf("wide stores: %d failures\n", failures);
    return 0;
}
