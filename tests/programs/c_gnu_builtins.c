/* GNU built-ins that programs use: branch hints, offsetof, bit counts, byte swaps and
   unreachable code. */
#include <stdio.h>

struct record {
    char tag;
    double value;
    int items[3];
};

static int sign_of(int v)
{
    if (v > 0)
        return 1;
    if (v < 0)
        return -1;
    if (v == 0)
        return 0;
    __builtin_unreachable();
}

int main(void)
{
    unsigned samples[] = { 0u, 1u, 2u, 0x80000000u, 0xF0F0u, 0xFFFFFFFFu, 12345u };
    unsigned long long wide[] = { 1ull, 0x8000000000000000ull, 0xFF00000000ull, 0xFFFFFFFFFFFFFFFFull };
    int i;
    for (i = 0; i < 7; i++) {
        unsigned v = samples[i];
        printf("%08x pop %d parity %d ffs %d", v, __builtin_popcount(v), __builtin_parity(v), __builtin_ffs((int)v));
        if (v)
            printf(" clz %d ctz %d", __builtin_clz(v), __builtin_ctz(v));
        printf(" swap %08x\n", __builtin_bswap32(v));
    }
    for (i = 0; i < 4; i++) {
        unsigned long long v = wide[i];
        printf("%016llx pop %d clz %d ctz %d swap %016llx\n", v, __builtin_popcountll(v), __builtin_clzll(v),
               __builtin_ctzll(v), __builtin_bswap64(v));
    }
    printf("%d %d %d %04x\n", __builtin_popcountl(7ul), __builtin_clzl(1ul), __builtin_ctzl(8ul),
           __builtin_bswap16(0x1234));
    int hits = 0;
    for (i = 0; i < 10; i++)
        if (__builtin_expect(i % 3 == 0, 0))
            hits++;
    if (__builtin_expect_with_probability(hits > 2, 1, 0.9))
        printf("hits %d\n", hits);
    printf("offsets %d %d %d\n", (int)__builtin_offsetof(struct record, value),
           (int)__builtin_offsetof(struct record, items), (int)__builtin_offsetof(struct record, items[2]));
    printf("signs %d %d %d\n", sign_of(-5), sign_of(0), sign_of(9));
    /* A count in an initialiser. */
    int bits = __builtin_popcount(0xFFu) + __builtin_ctz(16u);
    printf("bits %d\n", bits);
    return 0;
}
