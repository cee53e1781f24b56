/* 64-bit compares taken as values while other values wait in registers (a call's result,
   another compare), the compared value widened from a compare itself. */
#include "check.h"

static volatile long long g_v = 0x6795591AD4FCD9E1LL;
static const long long g_c = 0x0431005140CC8354LL;
static short g_s = 1;

static int shl(short a, int b) { return a << b; }
static unsigned umod(unsigned a, unsigned b) { return b ? a % b : a; }
static unsigned long long sub64(unsigned long long a, unsigned long long b) { return a - b; }
static unsigned long long g_d = 5;

int main(void)
{
    long long z = 0, m = -5, big = 1LL << 40;
    int r = 0, k = 7;
    short *ps = &g_s;

    CHECK(shl(1, 4) + ((r < 5) + (z != (0 >= z))) == 18);
    CHECK(shl(1, 4) + ((0 <= z) + (z != (0 >= z))) == 18);
    CHECK(shl(1, 4) ^ ((0 <= z) > umod(z != (0 >= z), 0)) == 16);
    CHECK(shl(2, 3) + ((k < 9) + (m != (0 >= m)) + (big == (big > m))) == 18);
    CHECK(shl(1, 1) * ((k != 7) + (big >= (m < big)) * 3 + (m <= (z < m))) == 8);
    r = shl(1, 4) ^ ((0 <= z) > umod(((k = ((*ps) &= (z != (0 >= z)))) >= g_c) || g_v, 0));
    CHECK(r == 16 && k == 1 && g_s == 1);
    {
        int a = shl(3, 1), b = (m < z), c = (big > z);
        int d = a + b * ((z != (1 > m)) + (big != (z < big)) + (m == (m < z)));
        CHECK(d == 6 + 1 * (1 + 1 + 0));
        CHECK(c == 1);
    }
    {
        /* the int compared with a 64-bit value waits in a spill slot while the pairs are loaded */
        unsigned long long* pd = &g_d;
        int t = 0;
        t = sub64(0, 0) <= (~((*pd)--) == ((t != 0) | 9UL));
        CHECK(t == 1 && g_d == 4);
        t = sub64(3, 1) <= (~((*pd)++) == ((t != 0) | 9UL)) + 2;
        CHECK(t == 1 && g_d == 5);
    }
    printf("wide compare values: %d failures\n", failures);
    return 0;
}
