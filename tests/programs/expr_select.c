/* c ? k1 : k2 with two int constants, for conditions of every form. */
#include "check.h"

static int pick(int c) { return c ? 3 : 5; }
static int next_one(int c) { return c ? 6 : 7; }
static int to_zero(int c) { return c ? -9 : 0; }
static unsigned wide(int c) { return c ? 0xFFFFFFF0u : 16u; }
static int less(int a, int b) { return a < b ? 100 : -100; }
static int ptr(const char* p) { return p ? 1 : 2; }
static int chars(char ch) { return ch ? 'y' : 'n'; }
static int same(int c) { return c ? 4 : 4; }
/* INT_MAX and INT_MIN differ by 4294967295, more than int can hold. The lowest int is spelled as a
   subtraction because 2147483648 alone does not fit int. */
static int neg_step(int c) { return c ? 2147483647 : -2147483647 - 1; }
static int logical(int a, int b) { return a && b ? 10 : 20; }
static int negated(int a) { return !a ? 1 : 0; }
/* Both arms are int, so the chosen one is sign-extended on return and -1 stays -1 in 64 bits. */
static long long widened(int c) { return c ? 1 : -1; }
static long long pick64(int c) { return c ? 3LL : 5LL; }
/* All 64 bits of c decide: 1LL << 35 has a zero low half and must still choose 6. */
static long long next64(long long c) { return c ? 6LL : 7LL; }
static long long to_zero64(const char* p) { return p ? -9LL : 0LL; }
static unsigned long long wide64(long long a, long long b) { return a < b ? 0xFFFFFFFFFFFFFFF0ULL : 16ULL; }
/* Neither constant fits 32 bits, while their difference, 0x700000123456789A, still fits a signed
   64-bit value. */
static long long far64(int a, int b) { return a == b ? 0x123456789ALL : -0x7000000000000000LL; }
static long long same64(int c) { return c ? 1LL << 40 : 1LL << 40; }

int main(void)
{
    /* Each row holds the condition, then the result expected from each of the three functions; -1
       and 1000 show that any nonzero value is true. */
    static const struct { int c, pick, next_one, to_zero; } rows[] = {
        { 0, 5, 7, 0 }, { 1, 3, 6, -9 }, { -1, 3, 6, -9 }, { 1000, 3, 6, -9 },
    };
    for (int i = 0; i < 4; i++) {
        /* A row counts as one failure even if several of its three comparisons fail. */
        if (pick(rows[i].c) != rows[i].pick || next_one(rows[i].c) != rows[i].next_one ||
            to_zero(rows[i].c) != rows[i].to_zero) {
            printf("FAIL row %d\n", i);
            failures++;
        }
    }
    CHECK(wide(1) == 0xFFFFFFF0u && wide(0) == 16u);
    CHECK(less(1, 2) == 100 && less(2, 1) == -100 && less(-5, -5) == -100);
    CHECK(ptr("x") == 1 && ptr(0) == 2);
    CHECK(chars('a') == 'y' && chars(0) == 'n');
    CHECK(same(0) == 4 && same(1) == 4);
    CHECK(neg_step(1) == 2147483647 && neg_step(0) == -2147483647 - 1);
    CHECK(logical(1, 1) == 10 && logical(1, 0) == 20 && logical(0, 1) == 20);
    CHECK(negated(0) == 1 && negated(7) == 0);
    CHECK(widened(1) == 1 && widened(0) == -1);
    /* 64-bit constants */
    CHECK(pick64(1) == 3 && pick64(0) == 5 && pick64(-7) == 3);
    CHECK(next64(1LL << 35) == 6 && next64(0) == 7);
    CHECK(to_zero64("x") == -9 && to_zero64(0) == 0);
    CHECK(wide64(1, 2) == 0xFFFFFFFFFFFFFFF0ULL && wide64(2, 1) == 16 && wide64(-3, -3) == 16);
    CHECK(far64(4, 4) == 0x123456789ALL && far64(4, 5) == -0x7000000000000000LL);
    CHECK(same64(0) == 1LL << 40 && same64(9) == 1LL << 40);
    {
        long long t = 0;
        for (int i = 0; i < 10; i++)
            t += (i & 1) ? 1LL << 33 : 10LL;
        CHECK(t == 5 * (1LL << 33) + 50);
    }
    {
        /* k is not written after this, so it must still be 0 when the loop ends. */
        int k = 0, t = 0;
        for (int i = 0; i < 10; i++)
            t += (i & 1) ? 1 : 10;
        CHECK(t == 55);
        CHECK(k == 0);
        /* 0.5 is true because it differs from zero; truncating it to int first would choose 4. */
        double d = 0.5;
        CHECK((d ? 3 : 4) == 3);
        long long big = 1LL << 40;
        CHECK((big ? 3 : 4) == 3);
    }
    printf("%d failures\n", failures);
    return 0;
}
