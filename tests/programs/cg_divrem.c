/*
 * Prints quotients and remainders for signed and unsigned types from char to long long, first by
 * constant divisors written in main, then through functions whose divisor is a parameter, and last
 * by a loop variable. Negative dividends show C's truncation toward zero. The 32-bit and 64-bit
 * unsigned dividends have their top bit set, so a signed division would give other quotients.
 */
#include <stdio.h>

int sdiv32(int a, int b) { return a / b; }
int srem32(int a, int b) { return a % b; }
unsigned udiv32(unsigned a, unsigned b) { return a / b; }
unsigned urem32(unsigned a, unsigned b) { return a % b; }
long long sdiv64(long long a, long long b) { return a / b; }
long long srem64(long long a, long long b) { return a % b; }
unsigned long long udiv64(unsigned long long a, unsigned long long b) { return a / b; }
unsigned long long urem64(unsigned long long a, unsigned long long b) { return a % b; }

int main()
{
    int i;
    signed char c = -100;
    unsigned char uc = 250;
    short s = -30000;
    unsigned short us = 65000;
    int x = -123456789;
    unsigned ux = 4000000000u;
    long long q = -1234567890123LL;
    unsigned long long uq = 18000000000000000000ULL;
    /* c is promoted to int, and -100 / 8 is -12 with remainder -4; an arithmetic shift by 3 alone
       would give -13. */
    printf("%d %d %d %d %d %d\n", c / 3, c % 3, c / 8, c % 8, c / -7, c % -7);
    printf("%d %d %d %d %d %d\n", uc / 3, uc % 3, uc / 16, uc % 16, uc / 7, uc % 7);
    printf("%d %d %d %d %d %d\n", s / 3, s % 3, s / 256, s % 256, s / -10, s % -10);
    printf("%d %d %d %d %d %d\n", us / 3, us % 3, us / 1024, us % 1024, us / 100, us % 100);
    printf("%d %d %d %d %d %d\n", x / 2, x % 2, x / 8, x % 8, x / 1000, x % 1000);
    printf("%d %d %d %d\n", x / -4, x % -4, x / 7, x % 7);
    printf("%u %u %u %u %u %u\n", ux / 2, ux % 2, ux / 16, ux % 16, ux / 1000, ux % 1000);
    printf("%lld %lld %lld %lld %lld %lld\n", q / 2, q % 2, q / 4096, q % 4096, q / 1000, q % 1000);
    printf("%lld %lld\n", q / 4294967296LL, q % 4294967296LL);
    printf("%llu %llu %llu %llu\n", uq / 3, uq % 3, uq / 1024, uq % 1024);
    printf("%d %d %u %u\n", sdiv32(-17, 5), srem32(-17, 5), udiv32(4000000000u, 7u), urem32(4000000000u, 7u));
    printf("%lld %lld\n", sdiv64(-9000000000000LL, 7), srem64(-9000000000000LL, 7));
    printf("%llu %llu\n", udiv64(18000000000000000000ULL, 13), urem64(18000000000000000000ULL, 13));
    /* Starts at 1 because i is the divisor; i = 7 prints 7:142,-6. */
    for (i = 1; i <= 9; i++)
        printf("%d:%d,%d ", i, 1000 / i, -1000 % i);
    printf("\n");
    return 0;
}
