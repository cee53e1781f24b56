/* Brace initialisers of automatic arrays and structures convert each value
   to its element's type, as an assignment would: integers into double and
   float elements, double into float and integers, narrowing and widening
   between integer widths, and function names into function pointers; and
   the elements of _Bool arrays, of every storage, hold only 0 or 1. */
#include <stdio.h>

#include "check.h"

struct mixed { double d; float f; long long l; unsigned long long u; char c; short s; };
static double twice(double x) { return 2 * x; }
_Bool global_flags[3] = { 0, 2, -1 };
static int count_true(const _Bool flags[], int n)
{
    int k = 0;
    for (int j = 0; j < n; j++)
        k += flags[j];
    return k;
}

int main(void)
{
    int i = 7;
    unsigned big = 0xFFFFFFF0u;
    double x = 2.75;

    double d[4] = { 1, -2, i, i + 1 };
    CHECK(d[0] == 1.0 && d[1] == -2.0 && d[2] == 7.0 && d[3] == 8.0);
    float f[3] = { 3, x, i };
    CHECK(f[0] == 3.0f && f[1] == 2.75f && f[2] == 7.0f);
    long long l[3] = { -1, i, big };
    CHECK(l[0] == -1 && l[1] == 7 && l[2] == 0xFFFFFFF0LL);
    unsigned long long u[2] = { 0xFFFFFFFFu, -1 };
    CHECK(u[0] == 0xFFFFFFFFULL && u[1] == ~0ULL);
    int n[3] = { 2.9, -2.9, x };
    CHECK(n[0] == 2 && n[1] == -2 && n[2] == 2);
    char c[3] = { 300, i, -1 };
    CHECK(c[0] == (char)300 && c[1] == 7 && c[2] == -1);
    short s[2] = { 70000, x };
    CHECK(s[0] == (short)70000 && s[1] == 2);
    unsigned char uc[2] = { -1, 256 + 5 };
    CHECK(uc[0] == 255 && uc[1] == 5);
    _Bool b[3] = { 0, 5, x };
    CHECK(b[0] == 0 && b[1] == 1 && b[2] == 1);

    struct mixed m = { i, 1, i, big, 65 + 256, 40000 };
    CHECK(m.d == 7.0 && m.f == 1.0f && m.l == 7 && m.u == 0xFFFFFFF0ULL && m.c == 'A' && m.s == (short)40000);
    struct mixed ms[2] = { { 1, 2, 3, 4, 5, 6 }, { x, x, x, x, x, x } };
    CHECK(ms[0].d == 1.0 && ms[0].f == 2.0f && ms[1].f == 2.75f && ms[1].l == 2 && ms[1].c == 2);
    double grid[2][2] = { { 1, 2 }, { 3, i } };
    CHECK(grid[0][1] == 2.0 && grid[1][1] == 7.0);

    double (*fn[2])(double) = { twice, &twice };
    CHECK(fn[0](1.5) == 3.0 && fn[1](x) == 5.5);
    int* ptrs[2] = { &i, 0 };
    CHECK(*ptrs[0] == 7 && ptrs[1] == 0);

    static _Bool kept[2] = { 3, 0 };
    _Bool set[4];
    set[0] = 5;
    set[1] = x;
    set[2] = 0;
    set[3] = &i != 0;
    _Bool grid_b[2][2] = { { 2, 0 }, { 0, 9 } };
    CHECK(global_flags[1] == 1 && global_flags[2] == 1 && kept[0] == 1);
    CHECK(set[0] == 1 && set[1] == 1 && set[3] == 1 && grid_b[1][1] == 1);
    CHECK(count_true(set, 4) == 3 && count_true(global_flags, 3) == 2);
    printf("bool %d %d %d %d %d\n", global_flags[1], kept[0], set[0], grid_b[0][0], count_true(set, 4));

    printf("%.2f %.2f %.2f %lld %llu %d %d %d %d\n", d[2], f[1], m.d, l[2], u[1], n[1], c[0], s[0], uc[1]);
    printf("%.2f %.2f %d %.2f\n", ms[1].d, grid[1][1], m.s, fn[1](x));
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
