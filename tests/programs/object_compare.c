/* Structures of one type compared with == and != (this compiler compares
   their bytes): as values and as branches, for sizes that are and are not
   multiples of 2, 4 and 8, with the objects equal and differing at each
   byte in turn. The program checks itself against memcmp. */
#include <stdio.h>
#include <string.h>

#include "check.h"

/* The one list of sizes: X is applied to each, so a size added here gets its functions from DEFINE
   and its call from RUN. */
#define SIZES(X) X(1) X(2) X(3) X(4) X(6) X(7) X(8) X(12) X(16) X(20) X(24) X(100)

/* Makes the structure and its tests for one size. The member is an array of unsigned char, so
   there is no padding and memcmp is a fair judge. eq and ne store the result as a value, while
   branch uses it as a condition. In run, d = -1 leaves the objects equal; each later d flips one
   bit of byte d, after b = a has undone the previous flip. For n = 3 that is 4 rounds of 3
   comparisons, so bad can reach 12. */
#define DEFINE(n)                                                            \
    struct s##n { unsigned char b[n]; };                                     \
    static int eq##n(const struct s##n* p, const struct s##n* q)             \
    {                                                                        \
        int v = *p == *q;                                                    \
        return v;                                                            \
    }                                                                        \
    static int ne##n(const struct s##n* p, const struct s##n* q)             \
    {                                                                        \
        int v = *p != *q;                                                    \
        return v;                                                            \
    }                                                                        \
    static int branch##n(const struct s##n* p, const struct s##n* q)         \
    {                                                                        \
        if (*p == *q)                                                        \
            return 10;                                                       \
        return 20;                                                           \
    }                                                                        \
    static int run##n(void)                                                  \
    {                                                                        \
        struct s##n a, b;                                                    \
        int i, d, bad = 0;                                                   \
        for (i = 0; i < n; i++)                                              \
            a.b[i] = (unsigned char)(i * 3 + 1);                             \
        for (d = -1; d < n; d++) {                                           \
            int same;                                                        \
            b = a;                                                           \
            if (d >= 0)                                                      \
                b.b[d] ^= 0x40;                                              \
            same = memcmp(&a, &b, sizeof a) == 0;                            \
            bad += eq##n(&a, &b) != same;                                    \
            bad += ne##n(&a, &b) != !same;                                   \
            bad += branch##n(&a, &b) != (same ? 10 : 20);                    \
        }                                                                    \
        printf("%d bytes: %d wrong\n", n, bad);                              \
        return bad;                                                          \
    }
/* Must stand at file scope, since it expands to structure and function definitions. */
SIZES(DEFINE)

int main(void)
{
    int bad = 0;
/* Carries its own semicolon, because SIZES puts nothing between the items it expands. */
#define RUN(n) bad += run##n();
    /* Becomes bad += run1(); bad += run2(); and so on to run100, each printing its own line before
       the total is checked. */
    SIZES(RUN)
    CHECK(bad == 0);
    printf("failures %d\n", failures);
    return 0;
}
