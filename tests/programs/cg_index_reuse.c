/* Static arrays indexed by int variables held in registers, in straight-line
   code where the index's widening and the array's address can be reused:
   each case writes the index between two uses (in place, by a store, by
   negation, by a value computed straight into it), indexes two arrays with
   one index and one array with two, goes below the start through a middle
   pointer, and stores through the arrays between the reads. */
#include <stdio.h>

#include "check.h"

static double xs[8] = {1, 2, 3, 4, 5, 6, 7, 8};
static double ys[8] = {10, 20, 30, 40, 50, 60, 70, 80};
static int ks[8] = {7, 6, 5, 4, 3, 2, 1, 0};
static long long ws[8];

static int same(int v) { return v; }

static double pairs(int i, int j)
{
    double a = xs[i] - xs[j];
    double b = ys[i] - ys[j];
    double c = xs[i] * ys[j];
    return a + b + c;
}

static double written(int i)
{
    double s = xs[i];
    i++;
    s += 10 * xs[i];
    i = i + 2;
    s += 100 * xs[i];
    i = -i;
    s += 1000 * xs[i + 6];
    i = same(i) + 4;
    s += 10000 * xs[i];
    i -= 1;
    s += 100000 * ys[i];
    return s;
}

static long long stores(int i, int j)
{
    ws[i] = 5;
    ws[j] = 7;
    long long a = ws[i] + ws[j];
    ws[i] += ws[j];
    ws[j] = ws[i] * 2;
    return a * 1000 + ws[i] * 10 + ws[j];
}

static int chained(int i)
{
    int k = ks[i];
    int m = ks[k];
    int n = ks[m];
    return k * 100 + m * 10 + n + ks[i] * 1000;
}

static double middle(int i)
{
    double* mid = xs + 4;
    double s = mid[i];
    i = i - 3;
    s += 10 * mid[i];
    return s + 100 * mid[-i - 4];
}

int main(void)
{
    CHECK(pairs(1, 4) == (2 - 5) + (20 - 50) + 2 * 50);
    CHECK(pairs(4, 1) == (5 - 2) + (50 - 20) + 5 * 20);
    CHECK(pairs(3, 3) == 4 * 40);
    /* i: 0, 1, 3, -3 (xs[3]), 1, 0 (ys[0]) */
    CHECK(written(0) == 1 + 10 * 2 + 100 * 4 + 1000 * 4 + 10000 * 2 + 100000 * 10);
    CHECK(stores(2, 5) == 12 * 1000 + 12 * 10 + 24);
    CHECK(stores(3, 3) == 14 * 1000 + 28 * 10 + 28);
    CHECK(chained(1) == 6 * 100 + 1 * 10 + 6 + 6 * 1000);
    CHECK(chained(7) == 0 * 100 + 7 * 10 + 0 + 0 * 1000);
    /* mid = xs + 4: mid[2] = 7, mid[-1] = 4, mid[-3] = 2 */
    CHECK(middle(2) == 7 + 10 * 4 + 100 * 2);
    CHECK(middle(-1) == 4 + 10 * 1 + 100 * 5);
    printf("cg_index_reuse: %d failures\n", failures);
    return failures != 0;
}
