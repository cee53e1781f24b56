/* Array arithmetic by element size (globals, locals, statics, several
   element types), integer-first subscripts, pointer minus array name, and
   arrays of arrays reached through array parameters. */
#include <stdio.h>

long long gl[3] = { 10, 20, 30 };
short gs[4] = { 1, 2, 3, 4 };
double gd[3] = { 1.5, 2.5, 3.5 };
char gc[6] = "abcde";
static int grid[4][3];
static int cube[2][3][4];

/* rows is a pointer to int[3], so the writes land in the caller's array; element [2][1] becomes
   21. */
static void fill(int rows[][3], int n)
{
    int i, j;
    for (i = 0; i < n; i++)
        for (j = 0; j < 3; j++)
            rows[i][j] = i * 10 + j;
}

static int row_facts(int rows[][3])
{
    int (*next)[3] = rows + 1;
    /* Packs four facts into one number. sizeof rows measures a pointer, since an array parameter
       is one, while rows[0] is a full 12-byte row. With 8-byte pointers and grid as filled, 8000 +
       1200 + 120 + 2 gives 9322. */
    return (int)sizeof rows * 1000 + (int)sizeof rows[0] * 100 + (int)((char*)next - (char*)rows) * 10 + next[1][2] % 10;
}

static void fill3(int c[][3][4])
{
    int i, j, k;
    for (i = 0; i < 2; i++)
        for (j = 0; j < 3; j++)
            for (k = 0; k < 4; k++)
                c[i][j][k] = i * 100 + j * 10 + k;
}

static int cube_facts(int c[][3][4])
{
    int (*next)[3][4] = c + 1;
    /* For cube this is 48 * 10000 + 16 * 100 + 12 = 481612; the 12 is what remains of c[1][1][2],
       which is 112. */
    return (int)sizeof c[0] * 10000 + (int)sizeof c[0][0] * 100 + next[0][1][2] % 100;
}

static void fill_ptr(int (*rows)[3], int n)
{
    /* Only the last column changes, so grid[3][2] turns into -3 and grid[3][1] stays 31. */
    for (int i = 0; i < n; i++)
        rows[i][2] = -i;
}

static long long ll_third(long long a[][2]) { return a[1][1]; }

int main(void)
{
    long long* p = gl;
    long long loc[3] = { 11, 21, 31 };
    static long long st[3] = { 12, 22, 32 };
    printf("global: %d %d %d %d\n", (int)((char*)(gl + 2) - (char*)gl), (int)*(gl + 2),
           (int)((char*)&gl[2] - (char*)gl), (int)(gl + 3 - p));
    printf("pointer: %d %d %d %d\n", (int)*(p + 2), (int)(p + 2 - gl), (int)(gl - p), (int)(&gl[2] - gl));
    printf("local: %d %d static: %d %d\n", (int)*(loc + 2), (int)((char*)(loc + 1) - (char*)loc),
           (int)*(st + 1), (int)((char*)(st + 2) - (char*)st));
    printf("short: %d %d double: %g %d char: %c %d\n", *(gs + 3), (int)(&gs[3] - gs), *(gd + 2),
           (int)((gd + 2) - gd), *(gc + 3), (int)(gc + 3 - gc));

    int v[5] = { 1, 2, 3, 4, 5 };
    int* q = v + 2;
    int i = 3;
    /* a[b] means *(a + b), so either operand may be the pointer: i[v] is v[3], or 4. */
    printf("first: %d %d %d %d %d\n", 2[q - 2], i[v], 1[gl] == 20, 0[gc], *(2 + v));
    printf("minus: %d %d %d\n", (int)(q - v), (int)(v + 4 - q), (int)(v - q));

    fill(grid, 4);
    int* flat = &grid[0][0];
    /* Rows are contiguous, so flat[7] is row 2, column 1: 2 * 3 + 1. */
    printf("rows: %d %d %d", grid[2][1], grid[3][2], flat[7]);
    for (int k = 0; k < 12; k++)
        printf(" %d", flat[k]);
    printf("\n");
    int (*row)[3] = grid + 1;
    printf("row: %d %d %d\n", (*row)[2], row[1][0], row_facts(grid));
    fill_ptr(grid, 4);
    printf("ptr: %d %d %d\n", grid[0][2], grid[3][2], grid[3][1]);

    fill3(cube);
    /* Offset 12 + 4 + 1 is element [1][1][1], which holds 111. */
    printf("cube: %d %d %d %d\n", cube[1][2][3], cube[0][1][2], (&cube[0][0][0])[12 + 4 + 1], cube_facts(cube));
    int local3[2][2][3];
    int (*lp)[2][3] = local3;
    for (int a = 0; a < 12; a++)
        (&local3[0][0][0])[a] = a;
    printf("local3: %d %d %d %d\n", local3[1][0][2], lp[1][1][1], (*lp)[1][0], (int)sizeof lp[0][1]);
    long long pairs[2][2] = { { 1, 2 }, { 3, 4 } };
    printf("pairs: %d\n", (int)ll_third(pairs));
    return 0;
}
