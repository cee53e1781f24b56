// Rows of two-dimensional arrays reached by * and by pointer arithmetic, global and local.
#include <stdio.h>
int m[3][4] = {{1,2,3,4},{5,6,7,8},{9,10,11,12}};
int main(void) {
    // The first row decays to a pointer to its first element; p[5] continues into the second row
    // and reads 6.
    int *p = *m;
    printf("a %d\n", p[5]);
    printf("b %d\n", *(p + 5));
    printf("c %d\n", *(*m + 5));
    printf("d %d\n", (*m)[2]);
    // Rows do not decay under sizeof, so both results are 16 with 4-byte ints.
    printf("e %d %d\n", (int)sizeof(*m), (int)sizeof(*(m + 1)));
    printf("f %d\n", *(m[1] + 3));
    printf("g %d\n", (*(m + 1))[2]);
    printf("h %d\n", *(*(m + 1) + 2));
    printf("i %d\n", **(m + 2));
    {
    int l[3][4] = {{1,2,3,4},{5,6,7,8},{9,10,11,12}};
    // Adding 1 skips a whole row, making (*r)[2] equal 7.
    int (*r)[4] = l + 1;
    int *q = *(l + 1);
    printf("%d\n", (*r)[2]);
    printf("%d\n", q[1]);
    printf("%d\n", *(*l + 5));
    printf("%d\n", **(l + 2));
    printf("%d\n", *(l[1] + 3));
    printf("%d\n", (*(l + 1))[2]);
    printf("%d\n", *(*(l + 1) + 2));
        }
    return 0;
}
