/* Comparisons of an and, xor or or result with 0, in 32 and 64 bits, signed
   and unsigned, as branches, as values, inside loops and where two paths
   join just before the comparison. */
#include <stdio.h>

static const int ints[] = {0, 1, -1, 5, -8, 0x7FFFFFFF, (int)0x80000000, 0x1234, -0x1235};
static const long long longs[] = {0, 1, -1, 0x100000000ll, -0x100000000ll, 0x7FFFFFFFFFFFFFFFll,
                                  (long long)0x8000000000000000ull, 0xFFFFFFFFll, 3};
/* N is counted from ints but also bounds the indexes into longs, so both tables must keep the same
   length, now nine. */
enum { N = sizeof ints / sizeof ints[0] };

/* Each test adds its own power of two, so the printed number tells which comparisons held: for a =
   b = 0 it is 2 + 8 + 16 + 128 = 154. */
static int branches32(int a, int b)
{
    int n = 0;
    if ((a & b) < 0) n += 1;
    if ((a & b) <= 0) n += 2;
    if ((a ^ b) > 0) n += 4;
    if ((a ^ b) >= 0) n += 8;
    if ((a | b) == 0) n += 16;
    if ((a | b) != 0) n += 32;
    if (((unsigned)a & (unsigned)b) > 0u) n += 64;
    if (((unsigned)a ^ (unsigned)b) <= 0u) n += 128;
    if ((a & 0xFF00) != 0) n += 256;
    if ((a | 1) < 0) n += 512;
    /* Xor with -1 inverts every bit, so this holds exactly when a is negative. */
    if ((a ^ -1) >= 0) n += 1024;
    return n;
}

static int branches64(long long a, long long b)
{
    int n = 0;
    if ((a & b) < 0) n += 1;
    if ((a & b) <= 0) n += 2;
    if ((a ^ b) > 0) n += 4;
    if ((a ^ b) >= 0) n += 8;
    if ((a | b) == 0) n += 16;
    if ((a | b) != 0) n += 32;
    if (((unsigned long long)a & (unsigned long long)b) > 0ull) n += 64;
    if ((a & 0xFFFFFFFF00000000ll) != 0) n += 128;
    if ((a & 0x80000000ll) == 0) n += 256;
    if ((a ^ 0x123456789ll) < 0) n += 512;
    return n;
}

static int values(int a, long long b)
{
    int x = (a & 3) == 0;
    int y = (a ^ 5) < 0;
    /* Bit 1 is always set, so the value is never 0 and the sign of b alone decides. */
    int z = (b | 2) > 0;
    int w = ((unsigned)a & 0x80u) != 0u;
    return x + 2 * y + 4 * z + 8 * w;
}

/* The value compared comes from either of two paths. */
static int joined(int a, int b, int c)
{
    int v = c ? (a & b) : (a | b);
    int n = 0;
    if (v < 0) n += 1;
    if ((c ? a & b : a ^ b) != 0) n += 2;
    if ((a & b) && (a ^ b)) n += 4;
    if ((a & b) || (a | c) < 0) n += 8;
    return n;
}

static int loop_bits(unsigned x)
{
    int n = 0;
    /* Without the test for 0 this loop would never end for x = 0. */
    while ((x & 1u) == 0u && x != 0u) {
        x >>= 1;
        n++;
    }
    /* The bound on n cuts the filling short: -8 loses three zeros, then takes three steps to all
       ones and returns 9, while 1 stops at 40. */
    while ((x ^ 0xFFFFFFFFu) != 0u && n < 40) {
        x = (x << 1) | 1u;
        n += 2;
    }
    return n;
}

/* Needs v > 0: 0 would halve to itself forever. An input of 1 returns 0. */
static int collatz(long long v)
{
    int steps = 0;
    while (v != 1) {
        v = (v & 1) ? 3 * v + 1 : v >> 1;
        steps++;
    }
    return steps;
}

int main(void)
{
    int i, j;
    unsigned long long sum = 0;
    for (i = 0; i < N; i++) {
        for (j = 0; j < N; j++) {
            printf("%d %d: %d %d %d %d\n", i, j, branches32(ints[i], ints[j]), branches64(longs[i], longs[j]),
                   values(ints[i], longs[j]), joined(ints[i], ints[j], i & 1));
            /* The arguments are swapped against the printed call, and the factor 31 makes the sum
               depend on order. */
            sum = sum * 31 + (unsigned)branches32(ints[j], ints[i]);
        }
        printf("bits %d: %d\n", i, loop_bits((unsigned)ints[i]));
    }
    printf("collatz %d %d %d\n", collatz(27), collatz(97), collatz(871));
    printf("sum %llu\n", sum);
    return 0;
}
