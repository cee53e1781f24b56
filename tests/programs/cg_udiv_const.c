/* Unsigned 32-bit division and remainder by constants, checked against the
   same operations by a divisor the compiler cannot see, over dividends at
   the edges: 0, 1, around the divisor and its multiples, around 2^31 and
   the largest value. */
#include <stdio.h>

#include "check.h"

/* Being volatile, it must be read at run time, so the division by d can't be turned into one by a
   known constant. */
static volatile unsigned divisor_of_run;

static const unsigned dividends[] = {
    0u, 1u, 2u, 3u, 6u, 7u, 9u, 10u, 11u, 99u, 100u, 1012u, 1013u, 1014u, 2026u, 65535u, 65536u,
    123456789u, 2147483646u, 2147483647u, 2147483648u, 2147483649u, 3000000000u, 4294967294u, 4294967295u,
};

/* D must be a nonzero constant. Each dividend is tried with two follow-up values: 5 gives 5, 6, 7,
   while 0 gives 0, 2, 3. The two comparisons in the step stop x from wrapping at either end, so
   4294967295 gives 4294967295, 4294967294, 4294967295. */
#define CHECK_BY(D)                                                                          \
    do {                                                                                     \
        divisor_of_run = (D);                                                                \
        for (unsigned i = 0; i < sizeof dividends / sizeof dividends[0]; i++) {               \
            unsigned x = dividends[i], d = divisor_of_run;                                    \
            for (unsigned k = 0; k < 3; k++, x = x - (x > 0) + (x < 4294967295u) * 2) {       \
                if (x / (D) != x / d || x % (D) != x % d) {                                  \
                    printf("FAIL %u by %u: %u %u\n", x, (unsigned)(D), x / (D), x % (D));     \
                    failures++;                                                              \
                }                                                                            \
            }                                                                                \
        }                                                                                    \
    } while (0)

/* The tens quotient and the last digit share one dividend: 123456 gives 1234500 + 6 + 883 =
   1235389. */
static unsigned mixed(unsigned v) { return v / 10u * 100u + v % 10u + v % 1013u; }

int main(void)
{
    CHECK_BY(2u);
    CHECK_BY(3u);
    CHECK_BY(5u);
    CHECK_BY(7u);
    CHECK_BY(10u);
    CHECK_BY(641u);
    CHECK_BY(1013u);
    CHECK_BY(4096u);
    CHECK_BY(1000000007u);
    CHECK_BY(2147483647u);
    /* From this divisor on, a 32-bit quotient can only be 0 or 1. */
    CHECK_BY(2147483648u);
    CHECK_BY(2147483649u);
    CHECK_BY(3000000001u);
    CHECK_BY(4294967294u);
    CHECK_BY(4294967295u);
    /* Quotient and remainder used together, and a remainder in a sum. */
    CHECK(mixed(123456u) == 12345u * 100u + 6u + 123456u % 1013u);
    unsigned sum = 0;
    /* The last v is 4998, so 715 values are added. */
    for (unsigned v = 0; v < 5000u; v += 7u)
        sum += v % 1013u + v / 9u;
    CHECK(sum == 555656u);
    /* Narrow operands are promoted and then converted to unsigned by the u constants: 250 = 35 * 7
       + 5 and 65000 = 64 * 1013 + 168. */
    unsigned char c = 250;
    unsigned short s = 65000;
    CHECK(c % 7u == 5u && c / 7u == 35u);
    CHECK(s % 1013u == 168u && s / 1013u == 64u);
    printf("%d failures\n", failures);
    return 0;
}
