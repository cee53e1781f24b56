// An increment or compound assignment whose operand's address reads the very
// variable that the assignment stores into: the address is taken before the store.
#include <stdio.h>

struct item { int m; int pad; };
struct holder { int x; int a[4]; struct item it[4]; int *p; };

static int g[4] = {7, 3, 5, 9};
static int gx;

int main(void)
{
    int t[4] = {7}, d = 0;
    d = t[d]++;
    printf("post++ %d %d %d\n", t[0], t[1], d);

    int a[4] = {2, 3, 4, 5}, x = 1;
    x = a[x]++;
    printf("a[x]++ %d %d %d %d x=%d\n", a[0], a[1], a[2], a[3], x);
    x = 2;
    x = a[x]--;
    printf("a[x]-- %d %d %d %d x=%d\n", a[0], a[1], a[2], a[3], x);

    struct item it[4] = {{1, 0}, {2, 0}, {3, 0}, {0, 0}};
    struct item *p = it;
    x = 1;
    x = p[x].m++;
    printf("p[x].m++ %d %d %d x=%d\n", it[0].m, it[1].m, it[2].m, x);
    x = 0;
    x = it[x].m--;
    printf("it[x].m-- %d %d %d x=%d\n", it[0].m, it[1].m, it[2].m, x);

    int *q = a;
    x = 1;
    x = *(q + x) += 2;
    printf("*(q+x)+=2 %d %d %d %d x=%d\n", a[0], a[1], a[2], a[3], x);
    x = 2;
    x = q[x]++;
    printf("q[x]++ %d %d %d %d x=%d\n", a[0], a[1], a[2], a[3], x);
    x = 3;
    x = (*(q + x))--;
    printf("(*(q+x))-- %d %d %d %d x=%d\n", a[0], a[1], a[2], a[3], x);

    // The index lives in a member, through a pointer.
    struct holder h = {1, {10, 20, 30, 40}, {{5, 0}, {6, 0}, {7, 0}, {8, 0}}, 0};
    struct holder *hp = &h;
    h.p = h.a;
    hp->x = hp->a[hp->x]++;
    printf("hp->a[hp->x]++ %d %d x=%d\n", h.a[1], h.a[20 % 4], h.x);
    h.x = 2;
    h.x = h.it[h.x].m++;
    printf("h.it[h.x].m++ %d %d x=%d\n", h.it[2].m, h.it[3].m, h.x);
    h.x = 3;
    hp->x = hp->p[hp->x]--;
    printf("hp->p[hp->x]-- %d x=%d\n", h.a[3], h.x);
    h.x = 0;
    hp->x = *(hp->p + hp->x) += 2;
    printf("*(hp->p+hp->x)+=2 %d x=%d\n", h.a[0], h.x);
    int *ip = &x;
    x = 1;
    *ip = a[*ip]++;
    printf("*ip = a[*ip]++ %d x=%d\n", a[1], x);

    // A global index, and other widths.
    gx = 3;
    gx = g[gx]++;
    printf("g[gx]++ %d %d gx=%d\n", g[3], g[9 % 4], gx);
    long long ll[3] = {100, 200, 300};
    long long li = 2;
    li = ll[li]--;
    printf("ll[li]-- %lld %lld li=%lld\n", ll[2], ll[0], li);
    unsigned char uc[3] = {1, 2, 0};
    unsigned char ui = 1;
    ui = uc[ui]++;
    printf("uc[ui]++ %d %d ui=%d\n", uc[1], uc[2], ui);
    double dv[3] = {0.5, 1.5, 2.5};
    int di = 2;
    di = (int)dv[di]++;
    printf("dv[di]++ %.1f di=%d\n", dv[2], di);

    // The old value goes on into a larger expression; the increment is seen after it.
    int b[3] = {0, 1, 2}, y = 1;
    y = b[y]++ * 10 + b[0];
    printf("expr %d %d y=%d\n", b[1], b[2], y);
    int c[3] = {1, 2, 0}, k = 0, r = 0;
    for (int i = 0; i < 3; i++)
        k = c[k]++;
    r = c[0] * 100 + c[1] * 10 + c[2];
    printf("loop k=%d r=%d\n", k, r);
    return 0;
}
