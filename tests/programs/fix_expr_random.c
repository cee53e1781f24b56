/* Expressions and statements found wrong by random programs: each check compares with the C value. */
#include "check.h"

static int g, h;

static int for_init_runs(int start)
{
    int i = start;
    for (i = 0; 0; i++)
        ;
    return i;
}

static int for_init_side_effect(void)
{
    int n = 7, i;
    for (n++, i = 0; i < 0; i++)
        ;
    return n;
}

static int not_of_logical(int a, int b) { return ~(a || b); }
static int not_of_and(int a, int b) { return ~(a && b); }
static int neg_of_logical(int a, int b) { return -(a || b); }
static int plus_of_logical(int a, int b) { return +(a && b) + 1; }
static int not_of_compare(int a, int b) { return ~(a < b); }
static int neg_of_compare(int a, int b) { return -(a == b); }
static long long wide_not_of_logical(long long a) { return ~(long long)(a || 0) * 3; }

static int comma_and_zero(void)
{
    if ((g = 5, h) & 0)
        g++;
    return g;
}

static int comma_and_zero_else(void)
{
    if ((g = 6, h) & 0)
        return 1;
    else
        return g;
}

int main(void)
{
    /* the initialiser of a for whose condition is constant false still runs */
    CHECK(for_init_runs(42) == 0);
    CHECK(for_init_side_effect() == 8);
    {
        int i = 9, k = 0;
        for (i = 3, k = 4; 0;)
            k = 100;
        CHECK(i == 3 && k == 4);
    }

    /* ~ and unary minus of a logical value */
    CHECK(not_of_logical(0, 0) == -1);
    CHECK(not_of_logical(0, 3) == -2);
    CHECK(not_of_logical(2, 0) == -2);
    CHECK(not_of_and(1, 1) == -2);
    CHECK(not_of_and(1, 0) == -1);
    CHECK(neg_of_logical(0, 5) == -1);
    CHECK(neg_of_logical(0, 0) == 0);
    CHECK(plus_of_logical(2, 3) == 2);
    CHECK(plus_of_logical(2, 0) == 1);
    CHECK(not_of_compare(1, 2) == -2);
    CHECK(not_of_compare(2, 1) == -1);
    CHECK(neg_of_compare(4, 4) == -1);
    CHECK(neg_of_compare(4, 5) == 0);
    CHECK(wide_not_of_logical(7) == -6);
    CHECK(wide_not_of_logical(0) == -3);
    {
        unsigned u = ~(unsigned)(g || h);
        CHECK(u == 0xffffffffu || u == 0xfffffffeu);
        CHECK(~!g == -2 || ~!g == -1);
    }
    g = 0; h = 0;
    CHECK(~(g || h) == -1);
    h = 4;
    CHECK(~(g || h) == -2);
    CHECK(~(g && h) == -1);
    CHECK(!(g || h) == 0);

    /* a condition that folds to false after a comma with side effects */
    g = 0; h = 1;
    CHECK(comma_and_zero() == 5);
    CHECK(comma_and_zero_else() == 6);
    {
        int r = 0;
        while ((g = 9, h) & 0)
            r++;
        CHECK(r == 0 && g == 9);
    }

    {
        /* a zero operand folds the level only when the other side has no effects */
        int x, y, z, calls = 0;
        g = 0;
        if (g++ & 0)
            x = 1;
        x = (calls++, 0) * 5;
        y = (calls++, 7) & 0;
        z = 0 * (g++, 3);
        while ((calls++, g) & 0)
            ;
        for (; (g += 2, 1) & 0;)
            ;
        CHECK(g == 4 && calls == 3 && x == 0 && y == 0 && z == 0);
    }
    printf("%d failures\n", failures);
    return 0;
}
