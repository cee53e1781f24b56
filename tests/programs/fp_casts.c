/*
 * Prints the results of chained casts between integer widths, signedness, float and double,
 * applied to variables, computed values and call results. An inner cast must really drop bits or
 * precision before the outer one widens again, so skipping it would change the printed number.
 */
#include <stdio.h>

// Casts inside expressions: narrowing then widening in registers, floating
// casts of computed values, casts of call results.

long long mid(long long a, long long b) { return a + b; }
unsigned ures(void) { return 4294967295u; }
double dres(void) { return 3000000000.75; }

int main()
{
    long long v = 0x123456789LL;
    long long w = -2;
    unsigned long long z = 0xFFFFFFFF00000001ULL;
    double d = 4294967296.5, e = -1.5;
    // 2^24 + 1 has no exact float and rounds to 16777216.
    float f = 16777217.0f;
    // Only the low 32 bits survive, then zeros fill the top: 0x23456789, 4294967294 and 1.
    printf("%llu %llu %llu\n", (unsigned long long)(unsigned)v, (unsigned long long)(unsigned)w,
           (unsigned long long)(unsigned)z);
    printf("%llu %llu\n", (unsigned long long)(unsigned)(v + w), (unsigned long long)(unsigned)mid(v, w));
    // The low bits are sign-extended again: 0x6789 stays 26505, but 0x89 becomes -119.
    printf("%lld %lld %lld\n", (long long)(int)v, (long long)(short)v, (long long)(signed char)v);
    printf("%llu %llu\n", (unsigned long long)(unsigned short)w, (unsigned long long)(unsigned char)w);
    printf("%.17g %.17g\n", (double)(unsigned)v, (double)(unsigned)(v * 3));
    // Both values round up when cast to float: 4294967294 to 2^32, and 2^64 - 2 to 2^64, so the
    // comparison gives 1.
    printf("%.17g %d\n", (double)(float)(unsigned)w, (float)(unsigned long long)w == 18446744073709551616.0f);
    printf("%u %d %lld %llu\n", (unsigned)d, (int)e, (long long)(d * 2.0), (unsigned long long)(d * 1e9));
    printf("%.17g %.17g %.17g\n", (double)(float)d, (double)f, (double)(float)(d + e));
    printf("%llu %u %d\n", (unsigned long long)ures(), (unsigned)dres(), (int)(char)(int)dres());
    // The minus applies after the widening, so both values are -4294967294 and do not wrap.
    printf("%.17g %.17g\n", -(double)(unsigned)w, -(double)(long long)(unsigned)w);
    printf("%d %d %d\n", (int)(d > e), (double)(unsigned)w > 4e9, (float)e < (float)d);
    return 0;
}
