// Parameters shaped by earlier parameters (int n, int a[n][n]) and by [*] in
// prototypes: subscripts step by the row size of each call, sizeof of a row
// is computed at run time, and arrays with run-time bounds pass to them. A
// function that holds such arrays still reads its own parameters, register
// and stack ones, variadic ones, beside memory of _alloca.
#include <malloc.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

// Passes fixed, run-time sized and heap arrays to functions whose parameter types depend on other
// arguments. main fills each array, calls a function that walks it or measures a row, and prints
// the result. The bounds passed must match the real row length, since subscripts are computed from
// them. The last functions mix their own run-time arrays with many parameters, varargs and _alloca
// memory.
static void fill(int n, int a[n][n]);
// [*] is allowed only in a prototype; the definition below names the real bound.
static int trace(int n, int a[*][*]);
static double column_sum(int rows, int cols, double m[rows][cols], int col);
static void scale(int n, int m, long t[][n][m], int layers, long by);

static void fill(int n, int a[n][n])
{
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            a[i][j] = i * n + j;
}

static int trace(int n, int a[n][n])
{
    int t = 0;
    for (int i = 0; i < n; i++)
        t += a[i][i];
    return t;
}

static double column_sum(int rows, int cols, double m[rows][cols], int col)
{
    double s = 0;
    for (int i = 0; i < rows; i++)
        s += m[i][col];
    // Adding the row size makes a wrong run-time sizeof visible: 3 doubles are 24 bytes and add
    // 0.024, so column 0 gives 6.024.
    return s + (double)sizeof m[0] / 1000;
}

static void scale(int n, int m, long t[][n][m], int layers, long by)
{
    for (int l = 0; l < layers; l++)
        for (int i = 0; i < n; i++)
            for (int j = 0; j < m; j++)
                t[l][i][j] *= by;
}

static int row_bytes(int n, char rows[][n + 1])
{
    return (int)sizeof rows[0] + (int)sizeof *rows;
}

// Stepping q by one moves a whole row of m ints, and the last int of each row is added. For 6 rows
// of 4 holding 0 to 23 the sum is 3 + 7 + 11 + 15 + 19 + 23 = 78.
static long walk(int n, int m, int (*p)[m])
{
    long s = 0;
    for (int (*q)[m] = p; q < p + n; q++)
        s += (*q)[m - 1];
    return s;
}

static int width_calls;
static int width(int n)
{
    width_calls++;
    return n + 1;
}

// The bound that calls a function is computed once, where the body begins.
static int column_of(int n, int a[][width(n)], int rows)
{
    int s = 0;
    for (int i = 0; i < rows; i++)
        s += a[i][n];
    return s + (int)sizeof a[0] + (int)sizeof a[1];
}

// The bound uses m before the increment, and the body sees it after: with n 2 and m 3 the row is
// 24 bytes, m is 4, and the result is 228.
static int bumped(int n, int m, double b[][m++])
{
    return n * 100 + m + (int)sizeof b[0];
}

static double many(int a, double b, int c, double d, int e, double f, int n)
{
    double v[n];
    for (int i = 0; i < n; i++)
        v[i] = a + b + c + d + e + f + i;
    return v[n - 1] + n;
}

// n sets both the array size and the number of ints read, so it must be positive and match the
// arguments. Weighting by position exposes a wrong order: 1 to 5 give 55.
static int variadic_sum(int n, ...)
{
    va_list ap;
    va_start(ap, n);
    int a[n];
    for (int i = 0; i < n; i++)
        a[i] = va_arg(ap, int);
    va_end(ap);
    int s = 0;
    for (int i = 0; i < n; i++)
        s += a[i] * (i + 1);
    return s;
}

static int beside_alloca(int n)
{
    // This memory is released when the function returns, so it must not be freed or returned.
    int* h = _alloca(n * sizeof(int));
    int v[n];
    for (int i = 0; i < n; i++) {
        h[i] = i;
        v[i] = 2 * i;
    }
    int w[n * 2];
    w[n * 2 - 1] = h[n - 1] + v[n - 1];
    return w[n * 2 - 1];
}

int main(void)
{
    for (int n = 1; n <= 5; n++) {
        int sq[n][n];
        fill(n, sq);
        printf("n=%d trace=%d last=%d\n", n, trace(n, sq), sq[n - 1][n - 1]);
    }
    int fixed[3][3];
    fill(3, fixed);
    printf("fixed array trace %d\n", trace(3, fixed));

    int r = 4, c = 3;
    double m[r][c];
    for (int i = 0; i < r; i++)
        for (int j = 0; j < c; j++)
            m[i][j] = i + j / 10.0;
    printf("column %g %g\n", column_sum(r, c, m, 0), column_sum(r, c, m, 2));

    int n = 2, k = 3;
    long t[4][n][k];
    for (int l = 0; l < 4; l++)
        for (int i = 0; i < n; i++)
            for (int j = 0; j < k; j++)
                t[l][i][j] = l * 100 + i * 10 + j;
    scale(n, k, t, 4, 2);
    printf("scaled %ld %ld %ld\n", t[0][0][1], t[3][1][2], t[2][0][0]);

    char rows[2][6];
    printf("row bytes %d\n", row_bytes(5, rows));

    int h = 6, w = 4;
    // sizeof *heap is computed from w at run time, 16 bytes here, so the block holds 6 such rows.
    int (*heap)[w] = malloc(h * sizeof *heap);
    for (int i = 0; i < h; i++)
        for (int j = 0; j < w; j++)
            heap[i][j] = i * w + j;
    printf("walk %ld\n", walk(h, w, heap));
    free(heap);
    int t3[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    int col = column_of(2, t3, 3);
    printf("bound with a call %d, called %d\n", col, width_calls);
    double d4[2][4];
    printf("bound with an increment %d\n", bumped(2, 3, d4));
    printf("own parameters %g %d %d\n", many(1, 2.5, 3, 4.5, 5, 6.5, 4), variadic_sum(5, 1, 2, 3, 4, 5),
           beside_alloca(10));
    return 0;
}
