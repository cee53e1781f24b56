/* Matrix multiply in double: c = a * b for n x n matrices. */
#include <stdio.h>
#include <stdlib.h>

/* Fills a and b from index formulas, forms each element of c as a row-by-column dot product, then
   reduces c to its trace and its total. Matrices are flat arrays in row order, with element (i, j)
   at i * n + j. Printing both sums makes the output depend on every element. */
int main(int argc, char** argv)
{
    int n = argc > 1 ? atoi(argv[1]) : 30;
    double* a = (double*)malloc(sizeof(double) * n * n);
    double* b = (double*)malloc(sizeof(double) * n * n);
    double* c = (double*)malloc(sizeof(double) * n * n);
    int i, j, k;
    double trace = 0.0, total = 0.0;
    for (i = 0; i < n; i++)
        for (j = 0; j < n; j++) {
            a[i * n + j] = (double)(i + j) / (double)n;
            b[i * n + j] = (double)(2 * i - j + 1) / (double)(n + 1);
        }
    for (i = 0; i < n; i++)
        for (j = 0; j < n; j++) {
            double s = 0.0;
            /* k steps along a row of a but down a column of b, so successive reads of b lie n
               doubles apart. */
            for (k = 0; k < n; k++)
                s += a[i * n + k] * b[k * n + j];
            c[i * n + j] = s;
        }
    for (i = 0; i < n; i++) {
        trace += c[i * n + i];
        for (j = 0; j < n; j++)
            total += c[i * n + j];
    }
    printf("matmul %d: trace %.6f total %.6f\n", n, trace, total);
    free(a);
    free(b);
    free(c);
    return 0;
}
