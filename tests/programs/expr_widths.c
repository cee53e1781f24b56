/*
 * Checks integer arithmetic whose result depends on operand width and signedness: promotions,
 * mixed-type conversions, operators at 32 and 64 bits, shifts, narrowing casts and constant
 * expressions. Everything runs in main, which hands expected and actual values to check_value as
 * long long and keeps the failure count. Variables such as i, u and uc are reassigned on the way,
 * so the expected numbers hold only at their place in the sequence.
 */
#include <stdio.h>

#define CHECK(expect, got) check_value(&failures, __LINE__, (long long)(expect), (long long)(got))

void check_value(int* failures, int line, long long expect, long long got)
{
    if (expect != got) {
        printf("line %d: expected %lld, got %lld\n", line, expect, got);
        (*failures)++;
    }
}

int main()
{
    int failures = 0;
    signed char sc = -100;
    unsigned char uc = 200;
    short s = -30000;
    unsigned short us = 60000;
    int i = -7;
    unsigned int u = 4000000000u;
    long long ll = -5000000000LL;
    unsigned long long ull = 18000000000000000000ULL;

    /* Integer promotions of small operands. */
    CHECK(-200, sc + sc);
    CHECK(400, uc + uc);
    CHECK(-60000, s + s);
    CHECK(120000, us + us);
    CHECK(100, -sc);
    CHECK(-200, -uc);
    /* uc is promoted to int before the complement, so 200 gives -201 and not the 8-bit 55. */
    CHECK(-201, ~uc);
    CHECK(99, ~sc);
    CHECK(1, uc > sc);
    CHECK(40000, uc * uc);
    CHECK(-1, (unsigned char)255 - 256);

    /* Usual arithmetic conversions. */
    CHECK(1, -1 < 0);
    /* -1 converts to 4294967295, which is not below 0. */
    CHECK(0, -1 < 0u);
    CHECK(0, u > i);  /* i converts to unsigned */
    CHECK(3999999993u, u + i);
    CHECK(1, ll < (long long)u);
    CHECK(1, ll < u);  /* u converts to long long */
    CHECK(-1000000000LL, ll + u);
    CHECK(0, ull > ll);  /* ll converts to unsigned */
    CHECK(0, -1LL < 1ULL);
    CHECK(4294967295LL, (long long)(unsigned)-1);
    CHECK(-1, (long long)-1);

    /* Every operator on int. */
    i = 29;
    int j = 5;
    CHECK(34, i + j); CHECK(24, i - j); CHECK(145, i * j); CHECK(5, i / j); CHECK(4, i % j);
    CHECK(5, i & j); CHECK(24, i ^ j); CHECK(29, i | j); CHECK(928, i << j); CHECK(0, i >> j);
    /* Division truncates toward zero, so -29 / 5 is -5 with remainder -4, while the shift rounds
       down to -1. */
    CHECK(-5, -i / j); CHECK(-4, -i % j); CHECK(-1, -i >> j);
    CHECK(0, i < j); CHECK(1, i > j); CHECK(0, i <= j); CHECK(1, i >= j); CHECK(0, i == j); CHECK(1, i != j);

    /* Every operator on unsigned. */
    u = 4000000000u;
    unsigned v = 7;
    CHECK(4000000007u, u + v); CHECK(3999999993u, u - v); CHECK(2230196224u, u * v);
    CHECK(571428571u, u / v); CHECK(3u, u % v); CHECK(0u, u & v); CHECK(4000000007u, u ^ v);
    CHECK(4000000007u, u | v); CHECK(125000000u, u >> 5); CHECK(1935228928u, u << 3);
    CHECK(1, u > v); CHECK(0, u < v);

    /* Every operator on 64 bits. */
    ll = -5000000000LL;
    long long m = 3;
    CHECK(-4999999997LL, ll + m); CHECK(-15000000000LL, ll * m); CHECK(-1666666666LL, ll / m);
    CHECK(-2, ll % m); CHECK(-625000000LL, ll >> 3); CHECK(-40000000000LL, ll << 3);
    CHECK(1, ll < m); CHECK(-5000000000LL & 0xFFFF, ll & 0xFFFF);
    ull = 18000000000000000000ULL;
    /* ull is above the signed maximum, so the shift must bring in zeros; a signed shift would give
       a negative number. */
    CHECK(562500000000000000LL, (long long)(ull >> 5));
    CHECK(6000000000000000000LL, (long long)(ull / 3));
    CHECK(1, ull > 9223372036854775807ULL);

    /* Shifts: the result has the promoted left operand's type. */
    CHECK(51200, uc << 1 << 7);
    CHECK(1LL << 40, 1LL << 40);
    CHECK(-1, (signed char)-1 >> 3);
    CHECK(0x1FFFFFFF, 0xFFFFFFFFu >> 3);

    /* Conversions narrowing and widening. */
    CHECK(44, (unsigned char)300);
    CHECK(44, (signed char)300);
    CHECK(-56, (signed char)200);
    CHECK(-1, (short)65535);
    CHECK(65535, (unsigned short)-1);
    CHECK(-2147483648LL, (int)2147483648LL);
    i = 300;
    CHECK(44, (unsigned char)i);
    /* 200 is beyond 127 and wraps by 256 to -56. */
    CHECK(-56, (signed char)(i - 100));
    uc = (unsigned char)i;
    CHECK(44, uc);
    sc = (signed char)200;
    CHECK(-56, sc);

    /* Folds that promote. */
    CHECK(353, 'a' | 0x100);
    CHECK(-200, -(unsigned char)200);
    CHECK(-1, ~(unsigned char)0);
    CHECK(1, (1 | 0x80000000u) > 0);
    CHECK(0x1FFFFFFFFLL, -1 & 0x1FFFFFFFFLL);
    /* The unsigned operand widens with zeros, unlike -1 in the check above, whose sign fills the
       upper half. */
    CHECK(4294967295LL, 0xFFFFFFFFu & 0x1FFFFFFFFLL);
    CHECK(194, 'a' << 1);
    /* A character constant has type int in C, hence 4 and not 1. */
    CHECK(4, (int)sizeof('a'));

    /* INT_MIN / -1 folded without a trap. */
    CHECK(0, (-2147483647 - 1) % -1);

    printf("%s: %d failures\n", "widths", failures);
    return 0;
}
