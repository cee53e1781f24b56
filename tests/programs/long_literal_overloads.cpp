// Integer literals written with l, ul, ll and ull keep their types for overloads.
#include "check.h"

static int h(long) { return 1; }
static int h(char) { return 2; }
static int h(unsigned long) { return 3; }
static int h(long long) { return 4; }
static int h(unsigned long long) { return 5; }
static int h(int) { return 6; }
static int h(unsigned) { return 7; }

static int g(long) { return 1; }
static int g(int) { return 2; }

static int only_long(long) { return 1; }
static int only_long(char) { return 2; }

static int u(unsigned long) { return 1; }
static int u(unsigned) { return 2; }

int main()
{
    CHECK(h(1L) == 1);
    CHECK(h(1l) == 1);
    CHECK(h(1UL) == 3);
    CHECK(h(1ul) == 3);
    CHECK(h(1LU) == 3);
    CHECK(h(1LL) == 4);
    CHECK(h(1ULL) == 5);
    CHECK(h(1) == 6);
    CHECK(h(1U) == 7);
    CHECK(h('a') == 2);
    CHECK(h(0x7fffffffL) == 1);
    CHECK(h(0xffffffffL) == 3);   // a hexadecimal long too big for long is unsigned long
    CHECK(h(3000000000L) == 4);   // a decimal one is long long
    CHECK(g(0L) == 1);
    CHECK(g(0x10L) == 1);
    CHECK(g(017L) == 1);
    CHECK(g(2) == 2);
    CHECK(only_long(5L) == 1);
    CHECK(u(5UL) == 1);
    CHECK(u(5U) == 2);
    CHECK(sizeof(1L) == sizeof(long));
    CHECK(sizeof(1UL) == 4);
    CHECK(1L == 1);
    CHECK(-1L < 0);
    CHECK(0xffffffffUL > 0);
    long v = 3L;
    CHECK(g(v) == 1);
    // Folded constants with a long operand stay long.
    CHECK(h(-1L) == 1);
    CHECK(h(2L * 3L) == 1);
    CHECK(h(1L + 1) == 1);
    CHECK(h(1 + 1L) == 1);
    CHECK(h(1L | 2) == 1);
    CHECK(h(1L << 3) == 1);
    CHECK(h(1 << 3L) == 6);
    CHECK(h(1L + 1U) == 3);
    CHECK(h(1L + 1LL) == 4);
    CHECK(h(~0UL) == 3);
    CHECK(h(v + 1) == 1);
    CHECK(h((long)4) == 1);
    printf("done %d\n", failures);
    return 0;
}
