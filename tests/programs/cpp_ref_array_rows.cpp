// A reference to an array of arrays used as its rows: a row decays to a pointer to its element,
// and the reference itself to a pointer to its first row (arithmetic, *, [], arguments), named
// directly, through auto& and through a T& template parameter.
#include <stdio.h>

static int first_of_row(int (*r)[3]) { return r[0][0] + 10 * r[1][2]; }

template <class T> int row_sum(T& a) {
    int* p = a[1];
    int s = 0;
    for (int i = 0; i < 3; i++) s += p[i];
    return s + first_of_row(a) + *(*(a + 1) + 1);
}

static int sum3(const int* p) { return p[0] + p[1] + p[2]; }

static int last_row(int (&r)[2][3]) {
    int (*end)[3] = r + 2;
    return (int)(end - r) * 100 + (end - 1)[0][2] + (int)sizeof(*(r + 1));
}

int main() {
    int m[2][3] = {{1, 2, 3}, {4, 5, 6}};
    int (&rg)[2][3] = m;
    int* p = rg[1];
    printf("row %d %d %d\n", p[0], p[1], p[2]);
    printf("plus %d %d\n", (int)((rg + 1) - rg), (int)((char*)(rg + 1) - (char*)rg));
    printf("deref %d %d\n", (*(rg + 1))[0], *(*(rg + 1) + 2));
    printf("index %d %d\n", (rg + 1)[0][2], (rg + 0)[1][1]);
    printf("call %d\n", first_of_row(rg));
    int (*q)[3] = rg + 1;
    printf("q %d same %d %d %d\n", q[0][1], q == m + 1, &m[1] == q, q != &m[0]);
    auto& ar = m;
    int* pa = ar[0];
    printf("auto %d %d %d %d\n", pa[2], (ar + 1)[0][0], *(*(ar + 1) + 1), first_of_row(ar));
    printf("tmpl %d\n", row_sum(m));
    printf("param %d\n", last_row(m));
    const int (&cr)[2][3] = m;
    const int* c1 = cr[1];
    auto ap = rg;
    int (*pick)[3] = p[0] ? rg : m;
    int* flat = *rg;
    printf("decay %d %d %d %d %d %d\n", ap[1][0], sum3(rg[1]), c1[2], pick[1][1], flat[4], **(rg + 1));
    printf("sizes %d %d %d\n", (int)sizeof rg, (int)sizeof rg[1], (int)(sizeof(rg + 1) == sizeof(int*)));
    rg[1][2] = 60;
    *(rg + 0)[0] = 11;
    printf("write %d %d\n", m[1][2], m[0][0]);
    return 0;
}
