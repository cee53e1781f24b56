/* Subscripts and indirections through pointers to pointers: each level
   steps by the size of what it points to (a pointer, then the innermost
   element), for locals, globals, parameters and members. */
#include <stdio.h>

#include "check.h"

struct pt { int x, y; };
struct holder { char** names; short** rows; };

static char* words[3] = { "alpha", "be", "gamma" };
char** global_words = words;

/* Counts the characters of string i up to its terminating zero. */
static int length_of(char** w, int i)
{
    int k = 0;
    while (w[i][k])
        k++;
    return k;
}

/* Loads each row pointer before indexing it, so the rows may be separate arrays, but each needs at
   least m elements. */
static int sum_rows(int** rows, int n, int m)
{
    int s = 0;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < m; j++)
            s += rows[i][j];
    return s;
}

int main(void)
{
    char** w = words;
    CHECK(w[0][3] == 'h');
    CHECK(w[2][4] == 'a');
    CHECK(*(*(w + 1) + 1) == 'e');
    CHECK((*w)[1] == 'l');
    /* ww points at the single variable w, so only index 0 is valid at this level. */
    char*** ww = &w;
    CHECK((*ww)[2][1] == 'a');
    CHECK(ww[0][1][0] == 'b');
    CHECK(global_words[2][2] == 'm');
    CHECK(length_of(words, 0) == 5 && length_of(w, 1) == 2 && length_of(global_words, 2) == 5);

    int r0[3] = { 1, 2, 3 }, r1[3] = { 40, 50, 60 };
    /* This is an array of pointers, not a two-dimensional array; r0 and r1 need not be adjacent. */
    int* rows[2] = { r0, r1 };
    int** pr = rows;
    CHECK(pr[1][2] == 60);
    CHECK(pr[0][1] + pr[1][0] == 42);
    /* Writes through to r1, turning 50 into 55, which the later sum relies on. */
    pr[1][1] += 5;
    CHECK(r1[1] == 55);
    CHECK(sum_rows(rows, 2, 3) == 1 + 2 + 3 + 40 + 55 + 60);

    /* The low 32 bits of 1LL << 40 are zero, so a read of only four bytes would lose the value. */
    long long big[2] = { 7, 1LL << 40 };
    long long* pb = big;
    long long** ppb = &pb;
    CHECK((*ppb)[1] == 1LL << 40);
    CHECK(ppb[0][0] == 7);

    double dv[3] = { 0.5, 1.5, 2.5 };
    double* pd = dv;
    double** ppd = &pd;
    CHECK((*ppd)[2] == 2.5 && ppd[0][1] == 1.5);

    struct pt pts[2] = { { 1, 2 }, { 3, 4 } };
    struct pt* pp = pts;
    struct pt** ppp = &pp;
    CHECK(ppp[0][1].y == 4);
    CHECK((*ppp)[1].x == 3);
    /* The addition applies to the loaded struct pointer, so it steps over a whole pt to { 3, 4 }. */
    CHECK((*ppp + 1)->y == 4);

    /* Negative elements show that loads of a short extend the sign. */
    short s0[2] = { -1, -2 }, s1[2] = { 300, 400 };
    short* srows[2] = { s0, s1 };
    struct holder h = { words, srows };
    CHECK(h.names[1][1] == 'e');
    CHECK(h.rows[1][1] == 400 && h.rows[0][1] == -2);
    struct holder* ph = &h;
    CHECK(ph->rows[1][0] + ph->names[0][0] == 300 + 'a');

    /* void has no element size, so each pointer needs a cast before the second subscript. */
    void* vp[2] = { r0, dv };
    void** pv = vp;
    CHECK(((int*)pv[0])[2] == 3);
    CHECK(((double*)pv[1])[1] == 1.5);

    printf("%c%c %d %d %lld %.1f %d %d %d\n", w[0][0], w[2][4], pr[1][1], sum_rows(rows, 2, 3), (*ppb)[1],
           ppd[0][2], ppp[0][1].x, h.rows[1][0], length_of(global_words, 1));
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
