/* Jumps that land on jumps and returns, dead jumps after returns that are
   themselves jump targets, branches over jumps, switch cases that land on
   breaks and gotos, and locals whose address is taken beside locals used in
   place: the shapes the generator's pre-pass rewrites before the code. */
#include "check.h"

/* Small functions, each built around one control-flow shape, are called with inputs chosen to take
   different paths. Expected results sit in tables or direct checks, while two functions have their
   results printed instead. Failed checks are tallied in failures, which main prints at the end
   while still returning 0. */
static int nested_return(int c, int d)
{
    int r = 10;
    if (c) {
        if (d)
            return 1;
    } else {
        r = 20;
    }
    return r + c + d;
}

/* The inner if without an else falls out to the final sum: (2, 5) gives 7, while (3, -4) returns 4
   from the inner else. */
static int return_chain(int a, int b)
{
    if (a > 0) {
        if (b > 0) {
            if (a > b)
                return a - b;
        } else {
            return -b;
        }
    } else if (b == 0) {
        return 100;
    }
    return a + b;
}

/* Every entry reaches three, by two hops, one or directly. Then 3n is kept above 5 and negated
   otherwise: 1 gives -3, 2 gives 6. */
static int goto_chain(int n)
{
    int k = 0;
    if (n == 0)
        goto one;
    if (n == 1)
        goto two;
    goto three;
one:
    goto two;
two:
    goto three;
three:
    k += n * 3;
    if (k > 5)
        goto done;
    k = -k;
done:
    return k;
}

/* A break still adds 10 after the switch, while continue and goto next skip that. Starting at 0:
   10, then 11 + 10 = 21, then case 2 leaves 21. */
static int switch_breaks(int x)
{
    int r = 0;
    for (int i = 0; i < 3; i++) {
        switch (x + i) {
        case 0:
            break;
        case 1:
            r += 1;
            break;
        case 2:
            goto next;
        case 3:
            r += 3;
            continue;
        case 4:
            return r + 40;
        default:
            r += 100;
        }
        r += 10;
    next:;
    }
    return r;
}

/* The halving loop ends on an odd total or one below 3, so zero ends it too. For n = 3 the sums
   reach 4, halved to 2. */
static int loop_exits(int n)
{
    int total = 0;
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            if (j == i)
                continue;
            if (j > i + 2)
                break;
            total += i * j;
        }
        if (total > 200)
            break;
    }
    while (1) {
        if (total & 1)
            break;
        total /= 2;
        if (total < 3)
            break;
    }
    return total;
}

/* Tens hold the magnitude of the larger argument; the unit is 1 when both are zero or both are
   nonzero. */
static int conditional_values(int a, int b)
{
    int x = a > b ? (a > 0 ? a : -a) : (b > 0 ? b : -b);
    int y = (a && b) || (!a && !b) ? 1 : 0;
    return x * 10 + y;
}

static void bump(int* p, int by)
{
    *p += by;
}

static int taken_and_in_place(int n)
{
    int in_place = n;
    int taken = n * 2;
    int sum = 0;
    for (int i = 0; i < 4; i++) {
        /* taken is read before and after bump, so a stale copy would change the sum. For n = 1 sum
           ends at 40 and in_place at 5, returning 45. */
        sum += taken + in_place;
        bump(&taken, i);
        in_place += 1;
        sum += taken;
    }
    int* q = &taken;
    *q = sum;
    return taken + in_place;
}

int main(void)
{
    CHECK(nested_return(1, 1) == 1);
    CHECK(nested_return(1, 0) == 11);
    CHECK(nested_return(0, 1) == 21);
    CHECK(nested_return(0, 0) == 20);
    /* Rows are a, b and the expected result. */
    static const int rc[][3] = {{5, 2, 3}, {2, 5, 7}, {3, -4, 4}, {0, 0, 100}, {-1, 0, 100}, {-2, 3, 1}};
    for (unsigned i = 0; i < sizeof rc / sizeof rc[0]; i++)
        CHECK(return_chain(rc[i][0], rc[i][1]) == rc[i][2]);
    static const int gc[][2] = {{0, 0}, {1, -3}, {2, 6}, {5, 15}};
    for (unsigned i = 0; i < sizeof gc / sizeof gc[0]; i++)
        CHECK(goto_chain(gc[i][0]) == gc[i][1]);
    static const int sw[][2] = {{0, 21}, {1, 14}, {2, 43}, {3, 43}, {4, 40}, {-2, 230}, {7, 330}};
    for (unsigned i = 0; i < sizeof sw / sizeof sw[0]; i++)
        CHECK(switch_breaks(sw[i][0]) == sw[i][1]);
    printf("loop_exits %d %d %d\n", loop_exits(3), loop_exits(8), loop_exits(20));
    CHECK(conditional_values(3, 1) == 31);
    CHECK(conditional_values(-3, -5) == 31);
    CHECK(conditional_values(1, 4) == 41);
    CHECK(conditional_values(0, 0) == 1);
    printf("taken_and_in_place %d %d\n", taken_and_in_place(1), taken_and_in_place(7));
    printf("%d failures\n", failures);
    return 0;
}
