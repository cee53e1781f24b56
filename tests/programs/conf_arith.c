/* Arithmetic as the C language defines it: promotions, the usual
   conversions, division and remainder, unsigned wrap-around, shifts, the
   logical operators' short circuit, and the increment operators. */
#include <stdio.h>

#include "check.h"

static int calls;
static int touch(int v)
{
    calls++;
    return v;
}

int main(void)
{
    /* Division truncates toward zero; (a/b)*b + a%b == a. */
    CHECK(7 / 2 == 3);
    CHECK(-7 / 2 == -3);
    CHECK(7 / -2 == -3);
    CHECK(-7 % 2 == -1);
    CHECK(7 % -2 == 1);
    int a = -17, b = 5;
    CHECK((a / b) * b + a % b == a);

    /* Integer promotions: char and short operands become int. */
    unsigned char uc = 200;
    signed char sc = -56;
    CHECK(uc + uc == 400);
    CHECK(sc * 2 == -112);
    unsigned short us = 65535;
    CHECK(us + 1 == 65536);
    CHECK(sizeof(uc + uc) == sizeof(int));
    char c = 'A';
    CHECK(c + 1 == 'B');

    /* Usual arithmetic conversions: int with unsigned becomes unsigned. */
    unsigned u = 1;
    CHECK(-1 > u);
    CHECK((unsigned)-1 == 4294967295u);
    CHECK(-1 < (long long)u);
    long long big = 3000000000LL;
    CHECK(big * 2 == 6000000000LL);
    CHECK(2147483647 + 1LL == 2147483648LL);

    /* Unsigned arithmetic wraps modulo 2^N. */
    unsigned w = 0;
    w--;
    CHECK(w == 4294967295u);
    w += 2;
    CHECK(w == 1);
    unsigned long long uw = 0;
    uw -= 1;
    CHECK(uw == 18446744073709551615ULL);
    CHECK((unsigned char)(uc + 100) == 44);

    /* Shifts. */
    CHECK((1 << 10) == 1024);
    CHECK((1u << 31) == 2147483648u);
    CHECK((-16 >> 2) == -4);
    CHECK((0x80000000u >> 31) == 1);
    CHECK((1ULL << 40) == 1099511627776ULL);
    int sh = 3;
    CHECK((5 << sh) == 40);

    /* Bitwise operators. */
    CHECK((0xF0 & 0x3C) == 0x30);
    CHECK((0xF0 | 0x0F) == 0xFF);
    CHECK((0xFF ^ 0x0F) == 0xF0);
    CHECK(~0 == -1);
    CHECK((~0u >> 28) == 15);

    /* Relational and equality operators give int 0 or 1. */
    CHECK((3 < 4) == 1);
    CHECK((3 > 4) == 0);
    CHECK((2 == 2) + (2 != 2) == 1);
    CHECK(!0 == 1 && !5 == 0);

    /* && and || evaluate the right side only when needed. */
    calls = 0;
    CHECK(!(0 && touch(1)));
    CHECK(1 || touch(1));
    CHECK(calls == 0);
    CHECK(1 && touch(1));
    CHECK(0 || touch(1));
    CHECK(calls == 2);
    int r = (touch(0), touch(7));
    CHECK(r == 7 && calls == 4);

    /* Conditional operator. */
    CHECK((1 ? 2 : 3) == 2);
    CHECK((0 ? 2 : 3) == 3);
    int m = a < b ? a : b;
    CHECK(m == -17);

    /* Increment, decrement and compound assignment. */
    int i = 5;
    int j = i++;
    CHECK(i == 6 && j == 5);
    j = ++i;
    CHECK(i == 7 && j == 7);
    j = i--;
    CHECK(i == 6 && j == 7);
    i += 4;
    i -= 1;
    i *= 3;
    i /= 2;
    i %= 7;
    CHECK(i == 6);
    i <<= 2;
    i >>= 1;
    i |= 1;
    i &= 13;
    i ^= 4;
    CHECK(i == 9);

    /* Integer conversions: narrowing keeps the low bits. */
    int n = 0x12345678;
    short s = (short)n;
    CHECK(s == 0x5678);
    unsigned char low = (unsigned char)n;
    CHECK(low == 0x78);
    signed char neg = (signed char)0xFF;
    CHECK(neg == -1);
    long long wide = -1;
    CHECK((unsigned)wide == 4294967295u);
    CHECK((long long)(unsigned)-1 == 4294967295LL);
    CHECK((int)3000000000u == -1294967296);

    printf("%d %d %u %d\n", -7 / 2, -7 % 2, (unsigned)-2, (int)(unsigned char)300);
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
