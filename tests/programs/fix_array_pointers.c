/* Pointers to arrays: from arrays of rows, from the address of an array or of a row. */
#include "check.h"
#include <string.h>

struct P { int x, y; };

static int sum3(int (*r)[3], int n)
{
    int s = 0;
    for (int i = 0; i < n; i++)
        for (int k = 0; k < 3; k++)
            s += r[i][k];
    return s;
}

static int last_of(int (*v)[4]) { return (*v)[3]; }

int main(void)
{
    int m[2][3] = { { 1, 2, 3 }, { 4, 5, 6 } };
    int (*pr)[3] = m;
    int (*pa)[3] = &m[1];
    int (*whole)[2][3] = &m;
    int v[4] = { 7, 8, 9, 10 };
    int (*pv)[4] = &v;
    const int (*cr)[3] = m;
    struct P ps[2] = { { 1, 2 }, { 3, 4 } };
    struct P (*pps)[2] = &ps;
    char s[3][5] = { "ab", "cd", "ef" };
    char (*ps5)[5] = &s[2];
    double d[2][2] = { { 0.5, 1.5 }, { 2.5, 3.5 } };
    double (*pd)[2] = &d[1];

    CHECK(sum3(m, 2) == 21);
    CHECK(sum3(pr, 1) == 6);
    CHECK(sum3(&m[1], 1) == 15);
    CHECK((*pa)[0] == 4 && pa[0][2] == 6);
    CHECK((*whole)[1][1] == 5);
    CHECK((*pv)[3] == 10 && last_of(&v) == 10);
    CHECK(cr[1][0] == 4);
    CHECK((*pps)[1].y == 4 && pps[0][0].x == 1);
    CHECK(strcmp(*ps5, "ef") == 0);
    CHECK((*pd)[1] == 3.5);
    /* sizeof does not turn the array into a pointer: four ints are 16 bytes, three are 12. */
    CHECK(sizeof *pv == 16 && sizeof *pa == 12 && sizeof *ps5 == 5);
    {
        /* Dereferencing a pointer to an array gives the array, which then decays to a pointer to
           its first element, here v[0]. */
        int* q = *pv;
        const char* text = *ps5;
        CHECK(q[1] == 8 && *(*pv + 2) == 9 && *(*pa + 1) == 5);
        CHECK(strlen(*ps5) == 2 && text[1] == 'f');
        CHECK(*(*pd + 1) - **pd == 1.0);
        /* Both sides decay to element addresses, so this compares places and not contents. */
        CHECK(*cr == m[0] && *pv == v);
    }
    /* Arithmetic on pa moves by whole rows of three ints: first to the row starting with 4, then
       back to the one starting with 1. */
    pa = pr + 1;
    CHECK((*pa)[1] == 5);
    pa--;
    CHECK(**pa == 1);
    printf("%d failures\n", failures);
    return 0;
}
