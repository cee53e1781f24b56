/*
 * Applies compound assignments to integers of several widths, where arithmetic runs in the
 * promoted type and the store narrows the result. Each check compares two values as long long and
 * counts a mismatch in main's failures, so the run continues after one.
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

int bump(int* counter, int value)
{
    (*counter)++;
    return value;
}

int main()
{
    int failures = 0;
    int v = 3;
    v <<= 4; CHECK(48, v);
    v >>= 2; CHECK(12, v);
    v &= 10; CHECK(8, v);
    v |= 3; CHECK(11, v);
    v ^= 6; CHECK(13, v);
    unsigned char uc = 250;
    /* The sum 260 is computed as int, then stored modulo 256 as 4. */
    uc += 10; CHECK(4, uc);
    uc -= 5; CHECK(255, uc);
    signed char sc = 127;
    sc++; CHECK(-128, sc);
    short sh = -1;
    sh >>= 1; CHECK(-1, sh);
    unsigned short ush = 65535;
    ush >>= 1; CHECK(32767, ush);
    long long big = -1;
    big >>= 63; CHECK(-1, big);
    unsigned long long ubig = 1;
    ubig <<= 63; CHECK(1, ubig >> 63);
    unsigned char c8 = 1;
    c8 <<= 7; CHECK(128, c8);
    c8 |= 1; CHECK(129, c8);
    c8 &= 0xF0; CHECK(128, c8);
    c8 ^= 0xFF; CHECK(127, c8);
    printf("%s: %d failures\n", "compound_small", failures);
    return 0;
}
