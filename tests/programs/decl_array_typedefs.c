/*
 * Prints 7 4 2 and def bc by indexing through typedefs of arrays and pointers to arrays.
 */
#include <stdio.h>
typedef int row4[4];
typedef int (*rowptr)[4];
typedef char* words[3];
row4 grid[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
row4* rp = grid;
rowptr rq = grid;
words w = {"a", "bc", "def"};
words* wp = &w;
int main()
{
    printf("%d %d %d\n", rp[1][2], rq[0][3], (*rq)[1]);
    printf("%s %s\n", w[2], (*wp)[1]);
    return 0;
}
