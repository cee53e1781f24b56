/*
 * Fills local arrays of several element widths, reads them back through constant and computed
 * indexes and prints the results. One array goes to a function by pointer, and another function
 * holds a frame of 25600 ints.
 */
#include <stdio.h>

int big_local(int seed)
{
    int a[25600];
    int i, s = 0;
    for (i = 0; i < 25600; i++)
        a[i] = (i * seed) & 255;
    for (i = 0; i < 25600; i += 3)
        s += a[i];
    /* 25599 is a multiple of 3, so the last element is counted twice. */
    return s + a[25599];
}

long long sum_ll(long long* p, int n)
{
    long long s = 0;
    int i;
    for (i = 0; i < n; i++)
        s += p[i] * (i + 1);
    return s;
}

int main()
{
    char c[17];
    short h[9];
    int w[12];
    long long q[7];
    unsigned char u[5];
    int i, j;
    int grid[4][5];
    for (i = 0; i < 17; i++) c[i] = i * 9;
    for (i = 0; i < 9; i++) h[i] = i * 5000 - 20000;
    for (i = 0; i < 12; i++) w[i] = i * i * 100000 - 3;
    for (i = 0; i < 7; i++) q[i] = 4000000000LL * i - 7;
    for (i = 0; i < 5; i++) u[i] = 250 + i;
    for (i = 0; i < 4; i++)
        for (j = 0; j < 5; j++)
            grid[i][j] = i * 10 + j;
    /* The loops have left i at 4 and j at 5, and the indexes from here on depend on that: c[i + 3]
       is c[7], 63. */
    printf("%d %d %d\n", c[16], c[15] + c[1], c[i + 3]);
    printf("%d %d %d\n", h[0], h[8], h[i] * 2);
    printf("%d %d\n", w[11], w[w[1] / 100000 + 2]);
    printf("%lld %lld\n", q[6], sum_ll(q, 7));
    printf("%d %d\n", u[4], u[1] + u[2]);
    printf("%d %d %d\n", grid[3][4], grid[1][2] + grid[2][1], grid[i - 1][j - 1]);
    printf("%d\n", big_local(7));
    return 0;
}
