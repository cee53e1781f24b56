/* 64-bit values in memory (locals, statics, through a pointer, indexed)
   compared with constants by every relation, signed and unsigned, as
   branches and as 0/1 values: constants whose halves differ in sign, equal
   halves that leave the low half to decide, and neighbours of the values. */
#include <stdio.h>

static long long s_val;
static unsigned long long u_vals[4];

#define RELATIONS(x, K)                                                                                   \
    (((x) < (K)) | ((x) <= (K)) << 1 | ((x) > (K)) << 2 | ((x) >= (K)) << 3 | ((x) == (K)) << 4 |        \
     ((x) != (K)) << 5)

static int signed_bits(const long long* p)
{
    long long local = *p;
    s_val = *p;
    int b = RELATIONS(local, 5LL) ^ RELATIONS(s_val, -1LL) << 6;
    b ^= RELATIONS(*p, 0x100000000LL) << 12;
    b ^= RELATIONS(local, (long long)0x7FFFFFFF80000000ull) << 18;
    b ^= RELATIONS(s_val, -0x100000001LL) << 24;
    return b;
}

static int unsigned_bits(int i)
{
    unsigned long long local = u_vals[i];
    int b = RELATIONS(u_vals[i], 5ULL) ^ RELATIONS(local, 0xFFFFFFFFFFFFFFFFull) << 6;
    b ^= RELATIONS(u_vals[i], 0x100000000ULL) << 12;
    b ^= RELATIONS(local, 0x80000000ULL) << 18;
    b ^= RELATIONS(u_vals[i], 0xFFFFFFFF00000000ull) << 24;
    return b;
}

static int branches(const long long* p)
{
    int n = 0;
    if (*p < 0x100000000LL)
        n += 1;
    if (*p >= -2LL)
        n += 2;
    if (*p > 4LL)
        n += 4;
    if (*p != 0x100000000LL)
        n += 8;
    if (*p == 5LL)
        n += 16;
    for (long long k = *p; k < 8LL && n < 1000; k += 3)
        n += 100;
    return n;
}

int main(void)
{
    static const long long values[] = {
        0, 4, 5, 6, -1, -2, 0x100000000LL, 0xFFFFFFFFLL, 0x100000005LL, (long long)0x7FFFFFFF80000000ull,
        (long long)0x8000000000000000ull, -0x100000001LL, -0x100000000LL, 0x80000000LL,
    };
    int n = (int)(sizeof values / sizeof values[0]);
    for (int k = 0; k < n; k++) {
        u_vals[k & 3] = (unsigned long long)values[k];
        printf("%2d: %08x %08x %d\n", k, (unsigned)signed_bits(&values[k]), (unsigned)unsigned_bits(k & 3),
               branches(&values[k]));
    }
    return 0;
}
