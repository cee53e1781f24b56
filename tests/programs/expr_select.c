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
static int neg_step(int c) { return c ? 2147483647 : -2147483647 - 1; }
static int logical(int a, int b) { return a && b ? 10 : 20; }
static int negated(int a) { return !a ? 1 : 0; }
static long long widened(int c) { return c ? 1 : -1; }

int main(void)
{
    static const struct { int c, pick, next_one, to_zero; } rows[] = {
        { 0, 5, 7, 0 }, { 1, 3, 6, -9 }, { -1, 3, 6, -9 }, { 1000, 3, 6, -9 },
    };
    for (int i = 0; i < 4; i++) {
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
    {
        int k = 0, t = 0;
        for (int i = 0; i < 10; i++)
            t += (i & 1) ? 1 : 10;
        CHECK(t == 55);
        CHECK(k == 0);
        double d = 0.5;
        CHECK((d ? 3 : 4) == 3);
        long long big = 1LL << 40;
        CHECK((big ? 3 : 4) == 3);
    }
    printf("%d failures\n", failures);
    return 0;
}
