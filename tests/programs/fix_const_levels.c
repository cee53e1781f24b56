/* Consts below the top level in initialisers and deep pointer declarations, as random programs write them. */
#include "check.h"

struct S0 { int a; };
static struct S0 g_s = { 4 };
static struct S0 *g_sp = &g_s;
/* elements of arrays of pointers to const, initialised from addresses */
static struct S0 * const *g_rows[2][3] = { { &g_sp, &g_sp, &g_sp }, { &g_sp, 0, &g_sp } };
/* Starts at the second row, so g_row[1] is its null entry and must not be dereferenced. */
static struct S0 * const **g_row = &g_rows[1][0];
static const int g_c[3] = { 5, 6, 7 };
static const int *g_cp[2][2] = { { &g_c[0], &g_c[1] }, { &g_c[2], 0 } };
/* volatile applies to the variable g_cpp itself; it points at the entry holding &g_c[2], so two
   dereferences read 7. */
static const int ** volatile g_cpp = &g_cp[1][0];
static const int **g_cpv[2] = { &g_cp[0][1], &g_cp[1][0] };

/* a const deeper than four levels, on the object itself and inside */
static unsigned char g_u = 7;
static unsigned char * volatile g_u1 = &g_u;
static unsigned char * volatile * volatile g_u2 = &g_u1;
static unsigned char * volatile * volatile * volatile g_u3 = &g_u2;
static unsigned char * volatile * volatile * volatile * volatile g_u4 = &g_u3;
/* const binds to g_u5 itself, so it gets its value only from the initialiser. Each volatile
   qualifies one of the pointers further down the chain. */
static unsigned char * volatile * volatile * volatile * volatile * const g_u5 = &g_u4;
/* Same type without the outer const, so main can assign g_u5 to it. */
static unsigned char * volatile * volatile * volatile * volatile *g_u5w;

struct M { const unsigned short f3; int n; };
static struct M g_m[2][2] = { { { 11, 1 }, { 12, 2 } }, { { 13, 3 }, { 14, 4 } } };
static const unsigned short *g_mp = &g_m[1][0].f3;

static int local_arrays(void)
{
    int v[5] = { 1, 2, 3, 4, 5 };
    const int *p = &v[4];
    const int **q = &p;
    const int **a1[3] = { &p, q, &p };
    const int **a2[2][2] = { { &p, &p }, { 0, &p } };
    const int *const *a3[1] = { &p };
    int *const w = &v[1];
    int *const *a4[2] = { &w, 0 };
    /* Each of the first four terms reaches v[4], which is 5, and the last reaches v[1], which is
       2, for 22. The null entries are not read. */
    int sum = **a1[0] + **a1[1] + **a2[1][1] + **a3[0] + **a4[0];
    return sum;
}

static int deep_locals(void)
{
    unsigned long long v = 9, *a = &v, **b = &a, ***c = &b, ****d = &c;
    unsigned long long *****e;
    unsigned long long ***** const f = &d;
    unsigned long long **** const *h = &d;
    e = f;
    /* h points to a const pointer, so the cast is needed to drop that const; the address is still
       that of d, and five dereferences give 9. */
    e = (unsigned long long *****)h;
    return (int)*****e;
}

static int const_middle(void)
{
    int x = 3, *const px = &x;
    int *const *q;
    int *const *const *r;
    const int *const cpx = &x;
    const int *const *const s = &cpx;
    q = &px;
    r = &q;
    return ***r + **s;
}

int main(void)
{
    CHECK((**g_row)->a == 4);
    CHECK(g_row[2] == &g_sp && g_row[1] == 0);
    CHECK(**g_cpp == 7);
    CHECK(**g_cpv[0] == 6 && **g_cpv[1] == 7);
    g_u5w = g_u5;
    CHECK(*****g_u5w == 7);
    CHECK(*g_mp == 13);
    CHECK(local_arrays() == 5 + 5 + 5 + 5 + 2);
    CHECK(deep_locals() == 9);
    CHECK(const_middle() == 6);
    printf("const levels: %d failures\n", failures);
    return 0;
}
