/* The type of an integer constant by its value, base and suffix. */
#include "check.h"

/* sizeof and signedness of a constant: a negative one after -1 shows a signed type */
#define SIGNED(c) ((c) - (c) - 1 < 0)

/* One constant: its spelling for the failure message, the measured size and signedness, and the
   pair they must match. */
struct row { const char* text; int size; int is_signed; int want_size; int want_signed; };

int main(void)
{
    /* The wanted sizes assume a 4-byte long, so 2147483648L has to become long long (8 bytes)
       while 2147483648UL still fits unsigned long (4 bytes). An unsuffixed decimal constant moves
       only through signed types, but a hex or octal one may also take the unsigned type of the
       same width: 4294967295 is 8 bytes signed, 0xffffffff is 4 bytes unsigned. */
    struct row rows[] = {
        { "2147483647", sizeof(2147483647), SIGNED(2147483647), 4, 1 },
        { "2147483648", sizeof(2147483648), SIGNED(2147483648), 8, 1 },
        { "0x7fffffff", sizeof(0x7fffffff), SIGNED(0x7fffffff), 4, 1 },
        { "0x80000000", sizeof(0x80000000), SIGNED(0x80000000), 4, 0 },
        { "0xffffffff", sizeof(0xffffffff), SIGNED(0xffffffff), 4, 0 },
        { "0x100000000", sizeof(0x100000000), SIGNED(0x100000000), 8, 1 },
        { "020000000000", sizeof(020000000000), SIGNED(020000000000), 4, 0 },
        { "4294967295", sizeof(4294967295), SIGNED(4294967295), 8, 1 },
        { "4294967295u", sizeof(4294967295u), SIGNED(4294967295u), 4, 0 },
        { "4294967296u", sizeof(4294967296u), SIGNED(4294967296u), 8, 0 },
        { "0x7fffffffffffffff", sizeof(0x7fffffffffffffff), SIGNED(0x7fffffffffffffff), 8, 1 },
        { "0x8000000000000000", sizeof(0x8000000000000000), SIGNED(0x8000000000000000), 8, 0 },
        { "0x8000000000000000LL", sizeof(0x8000000000000000LL), SIGNED(0x8000000000000000LL), 8, 0 },
        { "0xffffffffffffffffll", sizeof(0xffffffffffffffffll), SIGNED(0xffffffffffffffffll), 8, 0 },
        { "01000000000000000000000", sizeof(01000000000000000000000), SIGNED(01000000000000000000000), 8, 0 },
        { "1LL", sizeof(1LL), SIGNED(1LL), 8, 1 },
        { "1ULL", sizeof(1ULL), SIGNED(1ULL), 8, 0 },
        { "1uLL", sizeof(1uLL), SIGNED(1uLL), 8, 0 },
        { "1llu", sizeof(1llu), SIGNED(1llu), 8, 0 },
        { "1L", sizeof(1L), SIGNED(1L), 4, 1 },
        { "1UL", sizeof(1UL), SIGNED(1UL), 4, 0 },
        { "0xffffffffL", sizeof(0xffffffffL), SIGNED(0xffffffffL), 4, 0 },
        { "0x100000000L", sizeof(0x100000000L), SIGNED(0x100000000L), 8, 1 },
        { "2147483648L", sizeof(2147483648L), SIGNED(2147483648L), 8, 1 },
        { "2147483648UL", sizeof(2147483648UL), SIGNED(2147483648UL), 4, 0 },
        { "0u", sizeof(0u), SIGNED(0u), 4, 0 },
        { "'a'", sizeof('a'), SIGNED('a'), 4, 1 },
    };
    int i;
    for (i = 0; i < (int)(sizeof rows / sizeof rows[0]); i++) {
        if (rows[i].size != rows[i].want_size || rows[i].is_signed != rows[i].want_signed) {
            printf("FAIL %s: size %d signed %d\n", rows[i].text, rows[i].size, rows[i].is_signed);
            failures++;
        }
    }

    /* comparisons made in the constant's own type */
    CHECK(0x8000000000000000LL > 0);
    CHECK(0x8000000000000000 > 0);
    /* < binds tighter than ==, so this reads (-1 < c) == 0. The unsigned constant turns -1 into
       the largest 64-bit value, which is not less. */
    CHECK(-1 < 0x8000000000000000LL == 0);
    CHECK(0xffffffff > 0);
    CHECK(-1 < 0xffffffff == 0);
    /* This constant is signed and 64 bits wide, so -1 keeps its value and is less, unlike against
       0xffffffff. */
    CHECK(-1 < 4294967295);
    CHECK(-1 < 2147483648);
    {
        long long v = -5;
        unsigned long long big = 0x8000000000000000LL;
        CHECK((v < 0x8000000000000000LL) == 0);
        CHECK(big / 2 == 0x4000000000000000LL);
        /* An unsigned type shifts in zeros and leaves 1; a signed one would typically give -1. */
        CHECK((0x8000000000000000LL >> 63) == 1);
        CHECK((2147483648 >> 31) == 1);
        CHECK((-2147483648 < 0) == 1);
        CHECK((0x80000000 >> 31) == 1);
        /* Negating the 32-bit unsigned 0x80000000 wraps back to 0x80000000, which is positive; the
           decimal 2147483648 above is signed and wider, so its negation is really negative. */
        CHECK((-0x80000000 > 0) == 1);
    }
    printf("%d failures\n", failures);
    return 0;
}
