/* Statements: selection, iteration with break and continue, switch with
   fall-through and default, goto, and nested loops. */
#include <stdio.h>

#include "check.h"

/* Small static helpers turn an argument into a result that shows which branch ran, and main
   compares those results, and the end values of its own loops and jumps, with known numbers. main
   carries i, sum and hits from one step to the next, so the order of the steps matters. The
   closing line depends on failures, while main returns 0 either way. */
static const char* classify(int n)
{
    if (n < 0)
        return "negative";
    else if (n == 0)
        return "zero";
    else if (n < 10)
        return "small";
    else
        return "large";
}

static int days(int month)
{
    switch (month) {
    case 2:
        return 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

static int fall(int k)
{
    int r = 0;
    /* Case 0 runs on into case 1 and stops at its break, giving 1 + 10 = 11. Case 2 runs on into
       default, giving 100 + 1000 = 1100. */
    switch (k) {
    case 0:
        r += 1;
    case 1:
        r += 10;
        break;
    case 2:
        r += 100;
    default:
        r += 1000;
    }
    return r;
}

int main(void)
{
    CHECK(classify(-5)[0] == 'n');
    CHECK(classify(0)[0] == 'z');
    CHECK(classify(3)[0] == 's');
    CHECK(classify(30)[0] == 'l');

    int i, sum = 0;
    for (i = 0; i < 10; i++)
        sum += i;
    CHECK(sum == 45);
    sum = 0;
    for (i = 0; i < 100; i++) {
        /* Odd values skip the limit test too, so 11 passes by and the loop ends at 12, with 0 + 2
           + 4 + 6 + 8 + 10 = 30. */
        if (i % 2)
            continue;
        if (i > 10)
            break;
        sum += i;
    }
    CHECK(sum == 30);
    i = 0;
    while (i < 5)
        i++;
    CHECK(i == 5);
    i = 10;
    do
        i++;
    while (i < 5);
    CHECK(i == 11);
    int n = 0;
    for (;;) {
        if (++n == 7)
            break;
    }
    CHECK(n == 7);

    CHECK(days(2) == 28 && days(4) == 30 && days(11) == 30 && days(1) == 31 && days(12) == 31);
    CHECK(fall(0) == 11);
    CHECK(fall(1) == 10);
    CHECK(fall(2) == 1100);
    CHECK(fall(9) == 1000);
    int hits = 0;
    /* No label matches 3 and there is no default, so the body is skipped and hits stays 0. */
    switch (3) {
    case 1:
        hits = 1;
    }
    CHECK(hits == 0);
    char ch = 'b';
    switch (ch) {
    case 'a': hits = 1; break;
    case 'b': hits = 2; break;
    }
    CHECK(hits == 2);
    switch (-1) {
    case -1: hits = -1; break;
    case 0x7fffffff: hits = 9; break;
    }
    CHECK(hits == -1);

    /* Nested loops with break leaving only the inner one. */
    int pairs = 0, x, y;
    /* Row x adds x + 1 pairs, so the total is 1 + 2 + 3 + 4 + 5 = 15. */
    for (x = 0; x < 5; x++)
        for (y = 0; y < 5; y++) {
            if (y > x)
                break;
            pairs++;
        }
    CHECK(pairs == 15);

    /* goto forward and backward. */
    int count = 0;
again:
    count++;
    if (count < 3)
        goto again;
    goto done;
    count = 100;
done:
    CHECK(count == 3);

    /* A for loop's own declaration. */
    int total = 0;
    for (int k = 1; k <= 4; k++)
        total += k * k;
    CHECK(total == 30);

    printf("%d %d %d\n", fall(0), fall(2), pairs);
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
