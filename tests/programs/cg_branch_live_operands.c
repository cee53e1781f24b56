/* Values computed before a branch inside an expression (&&, ||, ?:) and
   used after it: the path that runs short of registers, or makes a call,
   must leave them where the path that does not expects them. */
#include <stdint.h>
#include "check.h"

static int16_t grid[5][3] = { { 0, 1, 0 }, { 1, 0, 1 }, { 1, 1, 0 }, { 0, 0, 1 }, { 1, 0, 0 } };
static int32_t table[9][5];
static uint32_t gi, gk;
static int* nothing;
static int one = 1;

static int id(int x) { return x; }
static double half(double x) { return x / 2; }
static long long wide(long long x) { return x * 3; }

/* The left operand's address (two registers) waits while the right side
   needs four registers on one path only. */
static int indexed_then_or(int i, int skip)
{
    int s = 0;
    for (gi = 0; gi <= 2; gi++)
        for (gk = 0; gk <= 4; gk++)
            s += grid[i][gi] <= ((skip && nothing == 0) || (table[i][gk] == table[gi + 4][gk])) ? 1 : 100;
    return s;
}

static int indexed_then_and(int i, int go)
{
    int s = 0;
    for (gi = 0; gi <= 2; gi++)
        for (gk = 0; gk <= 4; gk++)
            s += grid[i + 1][gi] + (go && table[i][gk] + table[gi + 4][gk] - table[gk][gi] == 1);
    return s;
}

/* A call on one path only, with values in scratch, xmm and pair registers waiting. */
static long long call_on_one_path(int c, int x, double d, long long w)
{
    return x * 7 + (c ? id(x) : 5) + (long long)(d * 2 + (c ? half(d) : 1.0)) + w + (c ? wide(w) : 2);
}

/* Both ?: arms deep enough to spill, under a value that waits. */
static int deep_arms(int c, int a, int b, int d, int e)
{
    return a * b + (c ? (a + b) * (d - e) + (a ^ d) * (b | e) - grid[a & 3][b % 3] * table[d & 7][e & 3]
                      : (a - b) * (d + e) - (a & e) * (b ^ d) + grid[b & 3][a % 3] * table[e & 7][d & 3]);
}


/* The shape a random program found: an element address of a 2-D array and
   a pointer store wait over an || whose right side reads two more 2-D
   elements, all inside the arguments of nested calls. */
static int8_t mul8(int8_t a, int8_t b) { return (int8_t)(a * b); }
static uint16_t rsh16(uint16_t a, int b) { return (b < 0 || b >= 32) ? a : (uint16_t)(a >> b); }
static int8_t mod8(int8_t a, int8_t b) { return b == 0 ? a : (int8_t)(a % b); }
static volatile uint32_t* vp;
static volatile uint32_t** vpp = &vp;
static int32_t total;

static int nested_call_arguments(uint32_t p)
{
    uint32_t* q = 0;
    int8_t byte = 0;
    for (int32_t row = 2; row >= 0; row -= 1) {
        uint32_t** qp = &q;
        uint32_t*** qpp = &qp;
        int32_t shifts[4] = { 0, 0, 0, 0 };
        for (gi = 0; gi <= 2; gi += 1) {
            int32_t last = -5;
            uint32_t** other = &q;
            for (gk = 0; gk <= 4; gk += 1) {
                int32_t* sum = &total;
                int8_t* bp = &byte;
                int v = mod8((last = mul8(rsh16(((grid[row][gi] <= (((vpp != (volatile uint32_t**)((*qpp) = other)) ||
                                                                      (((grid[row + 1][gi], bp) == 0),
                                                                       (table[row][gk] == table[gi + 4][gk]))) ^ p)) ||
                                                  grid[1][1]),
                                                 shifts[3]),
                                           1)),
                             p);
                *sum += v * 5 + last * 3;
            }
        }
    }
    return total;
}

/* Nine left operands, each an element of a 3-D array, wait over an || and
   && whose right side reads three more. */
static short cube[6][7][3];
static int block[9][5][4];
static int nine_waiting(int i, int j, int k, int c)
{
    return cube[i][j][k] +
           (cube[j][k][i] *
            (cube[k][i][j] -
             (cube[i][k][j] ^
              (cube[j][i][k] |
               (cube[k][j][i] +
                (cube[i][i][k] -
                 (cube[j][j][i] *
                  (cube[k][k][j] + ((c && nothing == 0) || (block[i][j][k] == block[j + 4][k][i] &&
                                                            block[k][i][j] != block[i + 3][j][k] + block[j][k][i]))))))))));
}

int main(void)
{
    for (int k = 0; k < 9; k++)
        for (int j = 0; j < 5; j++)
            table[k][j] = (k + j) % 3;
    CHECK(indexed_then_or(2, 0) == 510);
    CHECK(indexed_then_or(2, 1) == 15);
    CHECK(indexed_then_or(0, 1) == 15);
    CHECK(indexed_then_and(1, 0) == 10);
    CHECK(indexed_then_and(1, 1) == 12);
    CHECK(call_on_one_path(1, 3, 2.5, 0x100000000LL) == 17179869214LL);
    CHECK(call_on_one_path(0, 3, 2.5, 0x100000000LL) == 4294967330LL);
    CHECK(deep_arms(one, 3, 4, 9, 2) == 121);
    CHECK(deep_arms(0, 3, 4, 9, 2) == -25);
    for (int a = 0; a < 6; a++)
        for (int b = 0; b < 7; b++)
            for (int c = 0; c < 3; c++)
                cube[a][b][c] = (short)((a * 7 + b * 3 + c) % 11 - 5);
    for (int a = 0; a < 9; a++)
        for (int b = 0; b < 5; b++)
            for (int c = 0; c < 4; c++)
                block[a][b][c] = (a + b * 2 + c) % 3;
    long long h = 0;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++)
                for (int c = 0; c < 2; c++)
                    h = h * 31 + nine_waiting(i, j, k, c);
    CHECK(h == 4725853705720833731LL);
    int first = nested_call_arguments(0);
    int second = nested_call_arguments(1);
    CHECK(first == 360);
    CHECK(second == 420);
    printf("branch live operands: %d failures\n", failures);
    return 0;
}
