// Arrays of pointers to arrays: declared, initialised, assigned, indexed, sized and passed.
#include <stdio.h>

static int m[3][4];
// Holds addresses only, so the values main later stores in m are seen through it.
static int (*table[2])[4] = {&m[1], &m[2]};

static int first_two(int (*r)[4]) { return r[0][0] * 100 + r[0][1]; }

int main() {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++) m[i][j] = 10 * i + j;
    int (*rows[3])[4];
    // Reverses the order: rows[0] points to m[2] and rows[2] to m[0].
    for (int i = 0; i < 3; i++) rows[i] = &m[2 - i];
    printf("sizeof %d %d %d %d\n", (int)sizeof rows, (int)sizeof rows[0], (int)sizeof *rows[0],
           (int)sizeof rows[0][0][0]);
    for (int i = 0; i < 3; i++) printf("row %d: %d %d\n", i, rows[i][0][1], (*rows[i])[3]);
    rows[1][0][2] = 99;
    printf("m %d\n", m[1][2]);
    int (*init[2])[4] = {&m[0], &m[1]};
    printf("init %d %d\n", init[1][0][0], (*init[0])[3]);
    int (**pp)[4] = rows;
    printf("pp %d %d\n", (*pp[2])[1], (*(pp + 1))[0][3]);
    printf("table %d %d %d\n", table[0][0][3], first_two(table[1]), first_two(rows[2]));
    // Adding 1 moves a whole row of four ints, from m[0] to m[1], so the next line reads the 99
    // stored earlier in m[1][2].
    rows[0] = rows[2] + 1;
    printf("stepped %d\n", (*rows[0])[2]);
    int (*grid[2][2])[4] = {{&m[0], &m[1]}, {&m[2], &m[0]}};
    printf("grid %d %d %d\n", (int)sizeof grid[1], grid[1][0][0][1], (*grid[0][1])[3]);
    int cube[2][2][3] = {{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}};
    // The planes are listed in reverse, so planes[0][0][1][2] is the last element of cube, 12, and
    // (*planes[1])[0][1] is 2.
    int (*planes[2])[2][3] = {&cube[1], &cube[0]};
    printf("planes %d %d %d\n", (int)sizeof *planes[0], planes[0][0][1][2], (*planes[1])[0][1]);
    return 0;
}
