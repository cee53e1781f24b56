// Arrays whose bounds are known only at run time, declared in blocks: one and
// more dimensions, elements of every kind, sizeof at run time, typedefs whose
// size is fixed where they stand, pointers to such arrays and their arithmetic,
// and sizeof of an operand whose type has a run-time bound evaluating it.
#include <stdio.h>
#include <stdlib.h>

struct point { int x, y; double w; };

static int calls;
// Each call gives a different bound, 3 and then 4, so a declaration that evaluated its bound twice
// would show in both the count and the size.
static int next_bound(void) { return ++calls + 2; }

static void one_dimension(int n)
{
    int a[n];
    for (int i = 0; i < n; i++)
        a[i] = i * i;
    long s = 0;
    for (int i = 0; i < n; i++)
        s += a[i];
    // For n = 10 the sum is 285, sizeof a is 40 and the count is 10; n = 1 leaves a single zero
    // element of 4 bytes.
    printf("1d n=%d sum=%ld sizeof=%d count=%d\n", n, s, (int)sizeof a, (int)(sizeof a / sizeof a[0]));
}

static void two_dimensions(int r, int c)
{
    double m[r][c];
    for (int i = 0; i < r; i++)
        for (int j = 0; j < c; j++)
            m[i][j] = i * 10 + j + 0.5;
    // With r = 3 and c = 4 the values are 0.5, 23.5 and 12.5 and the sizes 96, 32 and 8. Reading
    // m[1] needs at least two rows.
    printf("2d %g %g %g sizeof=%d row=%d elem=%d\n", m[0][0], m[r - 1][c - 1], m[1][c / 2], (int)sizeof m,
           (int)sizeof m[0], (int)sizeof m[0][0]);
    double* flat = &m[0][0];
    printf("2d rows follow each other: %g %g\n", flat[c], flat[r * c - 1]);
}

static void three_dimensions(int a, int b, int c)
{
    float t[a][b][c];
    for (int i = 0; i < a; i++)
        for (int j = 0; j < b; j++)
            for (int k = 0; k < c; k++)
                t[i][j][k] = i * 100 + j * 10 + k;
    printf("3d %g %g sizes %d %d %d\n", t[a - 1][b - 1][c - 1], t[1][0][2], (int)sizeof t, (int)sizeof t[1],
           (int)sizeof t[1][1]);
    // Only the outer bound is a run-time one, so a row is a constant 3 ints and two rows make 24
    // bytes.
    int fixed_inner[a][3];
    fixed_inner[a - 1][2] = 42;
    printf("3d mixed %d %d\n", fixed_inner[a - 1][2], (int)sizeof fixed_inner);
}

static void element_kinds(int n)
{
    struct point pts[n];
    char* names[n];
    unsigned char bytes[n];
    long long wide[n];
    for (int i = 0; i < n; i++) {
        pts[i].x = i;
        pts[i].y = -i;
        pts[i].w = i / 4.0;
        names[i] = i % 2 ? "odd" : "even";
        // For n = 5 the values end at 254; from i = 6 on they would wrap round to 0.
        bytes[i] = (unsigned char)(250 + i);
        // The cast comes first so that the shift is done in 64 bits; shifting a 32-bit int by 40
        // is undefined.
        wide[i] = (long long)i << 40;
    }
    printf("kinds %d %d %g %s %s %u %lld\n", pts[n - 1].x, pts[n - 1].y, pts[n - 1].w, names[0], names[n - 1],
           bytes[n - 1], wide[n - 1]);
    printf("kinds sizes %d %d %d %d\n", (int)sizeof pts, (int)sizeof names, (int)sizeof bytes, (int)sizeof wide);
}

static void bounds_evaluated_once(void)
{
    int z[next_bound()];
    // The bound was fixed at 3 when z was declared, so both sizeof give 12 and calls stays 1.
    printf("once calls=%d sizeof=%d again=%d\n", calls, (int)sizeof z, (int)sizeof z);
    unsigned char uc = 7;
    long long ll = 6;
    short s[uc], t[ll];
    printf("bound kinds %d %d\n", (int)sizeof s, (int)sizeof t);
}

static void typedefs(int n)
{
    typedef int row[n + 1];
    typedef double grid[n][2];
    n = 100;  // the typedef's size stays what it was where it stood
    row r;
    grid g;
    g[1][1] = 2.5;
    r[0] = 9;
    // With n = 4 on entry, row is int[5] and grid is double[4][2], so the sizes are 20 and 64
    // although n is now 100.
    printf("typedef %d %d %d %d %g %d\n", (int)sizeof(row), (int)sizeof r, (int)sizeof(grid), (int)sizeof g, g[1][1],
           r[0]);
    row* rp = &r;
    printf("typedef pointer %d %d\n", (*rp)[0], (int)sizeof *rp);
}

static void type_names(int n, int m)
{
    printf("type names %d %d %d\n", (int)sizeof(int[n]), (int)sizeof(double[n][m]), (int)sizeof(char[n][4]));
}

static void sizeof_operands(int r, int c)
{
    int i = 0;
    double m[r][c];
    int rows = (int)sizeof m[i++];  // a row's type has a run-time bound: its operand is evaluated
    printf("sizeof evaluates %d %d\n", rows, i);
    // The first operand is a whole row, so i goes from 1 to 2. The second is a plain double, whose
    // size needs no evaluation, so i stays 2 and cells is 40 + 8 = 48.
    int cells = (int)(sizeof(m[i++]) + sizeof m[i++][0]);
    printf("sizeof of a cell does not %d %d\n", cells, i);
}

static void pointers_to_rows(int n, int m)
{
    int (*p)[m] = malloc(n * sizeof *p);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < m; j++)
            p[i][j] = i * m + j;
    printf("heap rows %d %d %d %d\n", p[n - 1][m - 1], (int)sizeof *p, (int)sizeof p[1], (int)sizeof p);
    int (*q)[m] = p + 2;
    q++;
    // Pointer steps are whole rows of m ints: q stands at row 3, and with m = 5 this prints 16,
    // 17, 3 and 8.
    printf("row pointer %d %d %d %d\n", q[0][1], (*q)[2], (int)(q - p), *(*(p + 1) + 3));
    q--;
    q -= 1;
    printf("row pointer back %d %d\n", q[0][0], (int)(q - p));
    free(p);
    int g[n][m];
    for (int i = 0; i < n; i++)
        for (int j = 0; j < m; j++)
            g[i][j] = -(i * m + j);
    int (*r)[m] = g;
    r += n - 1;
    // The last row ends in -19 for 4 rows of 5, and the difference counts rows, giving 3.
    printf("stack rows %d %d\n", r[0][m - 1], (int)(r - g));
}

int main(void)
{
    one_dimension(10);
    one_dimension(1);
    two_dimensions(3, 4);
    three_dimensions(2, 3, 4);
    element_kinds(5);
    bounds_evaluated_once();
    typedefs(4);
    type_names(3, 5);
    sizeof_operands(3, 5);
    pointers_to_rows(4, 5);
    return 0;
}
