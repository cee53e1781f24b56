/*
 * Prints the outcome of the six relational operators, as values and as branch conditions, for
 * signed and unsigned operands of 32 and 64 bits. The operands in main sit on sign and width
 * boundaries, so a comparison with the wrong signedness, or on one half of a 64-bit value, can
 * change the printed sums.
 */
#include <stdio.h>

/* Each operator owns one bit, which leaves three possible sums: 35 for less, 26 for equal, 44 for
   greater. */
int rel32(int a, int b) { return (a < b) + 2 * (a <= b) + 4 * (a > b) + 8 * (a >= b) + 16 * (a == b) + 32 * (a != b); }
/* main passes -1 here as 4294967295, so against 0 the sum is 44, where rel32 gives 35. */
int relu32(unsigned a, unsigned b) { return (a < b) + 2 * (a <= b) + 4 * (a > b) + 8 * (a >= b) + 16 * (a == b) + 32 * (a != b); }
int rel64(long long a, long long b) { return (a < b) + 2 * (a <= b) + 4 * (a > b) + 8 * (a >= b) + 16 * (a == b) + 32 * (a != b); }
int relu64(unsigned long long a, unsigned long long b)
{
    return (a < b) + 2 * (a <= b) + 4 * (a > b) + 8 * (a >= b) + 16 * (a == b) + 32 * (a != b);
}

int branches(int a, int b)
{
    int r = 0;
    if (a < b) r += 1;
    if (a <= b) r += 2;
    if (a > b) r += 4;
    if (a >= b) r += 8;
    if (a == b) r += 16;
    if (a != b) r += 32;
    if (a < 10) r += 64;
    if (10 < a) r += 128;
    if (a == 0) r += 256;
    if (a && b) r += 512;
    if (a || b) r += 1024;
    return r;
}

int branchesu(unsigned a, unsigned b)
{
    int r = 0;
    if (a < b) r += 1;
    if (a <= b) r += 2;
    if (a > b) r += 4;
    if (a >= b) r += 8;
    if (a < 128u) r += 16;
    if (a > 0x7FFFFFFFu) r += 32;
    return r;
}

int main()
{
    int i, j;
    int vals0 = 0, vals1 = 1, vals2 = -1, vals3 = 127, vals4 = 128, vals5 = -2147483647 - 1, vals6 = 2147483647;
    long long big0 = 0, big1 = -1, big2 = 4294967296LL, big3 = -9223372036854775807LL - 1, big4 = 2147483648LL;
    printf("%d %d %d %d\n", rel32(vals0, vals1), rel32(vals2, vals0), rel32(vals5, vals6), rel32(vals3, vals3));
    printf("%d %d %d %d\n", relu32(vals0, vals1), relu32(vals2, vals0), relu32(vals5, vals6), relu32(vals4, vals3));
    printf("%d %d %d %d\n", rel64(big0, big1), rel64(big2, big4), rel64(big3, big0), rel64(big1, big1));
    printf("%d %d %d %d\n", relu64(big0, big1), relu64(big2, big4), relu64(big3, big0), relu64(big1, big2));
    printf("%d %d %d %d %d\n", branches(0, 0), branches(5, 20), branches(20, 5), branches(-3, 0), branches(11, 11));
    printf("%d %d %d %d\n", branchesu(0, 1), branchesu(4000000000u, 1), branchesu(127, 127), branchesu(200, 3000000000u));
    /* Prints one digit per pair: 2 for less, 1 for equal, 0 for greater, so i = -2 contributes
       12222. */
    for (i = -2; i <= 2; i++)
        for (j = -2; j <= 2; j++)
            printf("%d", (i < j) - (i > j) + 1);
    printf("\n");
    return 0;
}
