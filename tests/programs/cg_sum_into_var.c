/* A variable held in a register assigned an operation whose left operand is
   a variable plus a constant: the sum may be formed in the target itself,
   so the right operand must still see the values from before (the target,
   another variable, the same variable plus another constant). */
#include <stdio.h>

#include "check.h"

static volatile int rounds = 3;

int main(void)
{
    unsigned at = 5, mask = 7, other = 2;
    int x = 1, y = 10, k;
    unsigned seen_at = 0, seen_x = 0, seen_y = 0;
    for (k = 0; k < rounds; k++) {
        at = (at + 1) & mask;          /* target is the base */
        seen_at = seen_at * 10 + at;
        other = (at + 3) & (at + 1);   /* the right operand reads the base again */
        seen_at = seen_at * 10 + other;
        x = (x + 2) ^ x;               /* the right operand is the target */
        seen_x = seen_x * 100 + (unsigned)x;
        y = (x + 1) | y;               /* another variable as base, the target on the right */
        seen_y = seen_y * 100 + (unsigned)y;
        y = (y - 3) - (y + 1);         /* both sides read the target */
        seen_y = seen_y * 100 + (unsigned)(y + 10);
        x = (y + 20) << (x & 3);       /* a shift by a variable count */
        seen_x = seen_x * 100 + (unsigned)(x & 63);
        mask = (mask + 8) >> 1;
        seen_at = seen_at * 10 + (mask & 7);
    }
    CHECK(at == 0 && mask == 7 && x == 64 && y == -4);
    CHECK(seen_at == 617787017u && seen_x == 2822131016u && seen_y == 3224877506u);
    printf("cg_sum_into_var: at %u x %d y %d seen %u %u %u, %d failures\n", at, x, y, seen_at, seen_x, seen_y,
           failures);
    return failures != 0;
}
