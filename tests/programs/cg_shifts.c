/*
 * Prints left and right shifts of signed and unsigned values in 32 and 64 bits, first by constant
 * counts, then through small functions that take the count as a parameter, and ends with and, or
 * and xor.
 */
#include <stdio.h>

int shl(int a, int n) { return a << n; }
int sar(int a, int n) { return a >> n; }
unsigned shr(unsigned a, int n) { return a >> n; }
long long shl64(long long a, int n) { return a << n; }
long long sar64(long long a, int n) { return a >> n; }
unsigned long long shr64(unsigned long long a, int n) { return a >> n; }

int main()
{
    int i;
    int a = -1234567;
    unsigned u = 0xF0F0F0F0u;
    long long q = -81985529216486895LL;
    unsigned long long uq = 0xFEDCBA9876543210ULL;
    printf("%d %d %d %d\n", a << 1, a << 5, a >> 1, a >> 13);
    printf("%u %u %u\n", u << 4, u >> 4, u >> 31);
    printf("%lld %lld %lld\n", q << 3, q >> 3, q >> 40);
    printf("%llu %llu %llu\n", uq << 12, uq >> 12, uq >> 63);
    for (i = 0; i < 32; i += 7)
        printf("%d %d %u | ", shl(3, i), sar(-1000000, i), shr(0x80000000u, i));
    printf("\n");
    /* Counts are 0, 13, 26, 39 and 52: below 64, as C requires, and on both sides of 32. */
    for (i = 0; i < 64; i += 13)
        printf("%lld %lld %llu | ", shl64(5, i), sar64(-1000000000000LL, i), shr64(0x8000000000000000ULL, i));
    printf("\n");
    printf("%d %d %d\n", a & 0xFFFF, a | 0x12345, a ^ -1);
    printf("%lld %lld\n", q & 0xFFFFFFFFLL, q | 0x100000000LL);
    return 0;
}
