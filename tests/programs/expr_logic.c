/*
 * Checks which operands of logical, conditional and comma expressions are evaluated, and that
 * assignments compute their target address once. The counter n, advanced by bump, records
 * evaluations, and several checks depend on the count left by earlier ones, so their order
 * matters.
 */
#include <stdio.h>
#include <stdlib.h>

#define CHECK(expect, got) check_value(&failures, __LINE__, (long long)(expect), (long long)(got))

void check_value(int* failures, int line, long long expect, long long got)
{
    if (expect != got) {
        printf("line %d: expected %lld, got %lld\n", line, expect, got);
        (*failures)++;
    }
}

/* Returns value unchanged while counting the call, so a check can tell both what an operand gave
   and whether it ran. */
int bump(int* counter, int value)
{
    (*counter)++;
    return value;
}

int main()
{
    int failures = 0;
    int n = 0;
    int t = 1, f = 0;

    /* Short circuit: the right operand runs only when it decides. */
    CHECK(0, f && bump(&n, 1));
    CHECK(0, n);
    CHECK(1, t || bump(&n, 1));
    CHECK(0, n);
    CHECK(1, t && bump(&n, 7));
    CHECK(1, n);
    CHECK(1, f || bump(&n, 3));
    CHECK(2, n);
    CHECK(0, f || bump(&n, 0));
    CHECK(3, n);
    CHECK(1, (t && f) || (t && t));
    CHECK(0, !(t || f) || (f && bump(&n, 1)));
    CHECK(3, n);
    CHECK(1, !f);
    CHECK(0, !!f);
    CHECK(1, !!5);
    /* Both calls run, taking n from 3 to 5; the sum is 1 + 0 * 10. */
    int x = (t && bump(&n, 1)) + (f || bump(&n, 0)) * 10;
    CHECK(1, x);
    CHECK(5, n);
    if (t && !f && (n == 5 || bump(&n, 1)))
        CHECK(5, n);
    else
        CHECK(0, 1);
    while (f && bump(&n, 1))
        ;
    CHECK(5, n);

    /* The conditional operator: one operand evaluated, the result converted. */
    n = 0;
    CHECK(10, t ? bump(&n, 10) : bump(&n, 20));
    CHECK(20, f ? bump(&n, 10) : bump(&n, 20));
    CHECK(2, n);
    /* The unused 0u still makes the result unsigned, so -1 becomes the largest unsigned value and
       exceeds 0. */
    CHECK(1, (t ? -1 : 0u) > 0);
    CHECK(0, (t ? -1 : 0) > 0);
    /* The type comes from both operands, so choosing the int still gives a long long. */
    CHECK(8, (int)sizeof(t ? 1 : 2LL));
    CHECK(3, t ? f ? 1 : 3 : 5);
    CHECK(5, f ? 1 : f ? 3 : 5);
    int a = 1, b = 2;
    int* p = t ? &a : &b;
    CHECK(1, *p);
    *(f ? &a : &b) = 9;
    CHECK(9, b);
    CHECK(14, a + (t ? b + 2 : 0) - 10 + 12);
    n = 0;
    /* The first call returns 1 and selects the second; with the last one that is three calls and 2
       + 4 = 6. */
    x = (bump(&n, 1) ? bump(&n, 2) : bump(&n, 3)) + bump(&n, 4);
    CHECK(6, x);
    CHECK(3, n);
    CHECK(7, t ? 7 : bump(&n, 100));
    CHECK(3, n);

    /* The comma operator: left effects first, the right value. */
    n = 0;
    x = (bump(&n, 1), bump(&n, 2), 42);
    CHECK(42, x);
    CHECK(2, n);

    /* Increments and compound assignments to every lvalue form. */
    int v = 5;

    int* q = &v;
    CHECK(5, v++);
    CHECK(7, ++v);
    CHECK(7, v--);
    CHECK(5, --v);
    CHECK(6, ++*q);
    CHECK(6, (*q)++);
    CHECK(7, v);
    v += 3; CHECK(10, v);
    v -= 4; CHECK(6, v);
    v *= 7; CHECK(42, v);
    v /= 5; CHECK(8, v);
    v %= 5; CHECK(3, v);
    v = 13;
    *q += 2; CHECK(15, v);
    *q *= 2; CHECK(30, v);
    q[0] -= 5; CHECK(25, v);
    q[0]++; CHECK(26, v);
    long long ll = 1;
    ll = ll << 40; CHECK(1LL << 40, ll);
    ll += v; CHECK((1LL << 40) + 26, ll);
    x = 10;
    /* y takes 10 * 2 while x becomes 11; the next line makes x 12 and y 32. */
    int y = x++ * 2;
    y += ++x;
    CHECK(32, y);
    CHECK(12, x);
    int chain1, chain2, chain3;
    chain1 = chain2 = chain3 = 77;
    CHECK(231, chain1 + chain2 + chain3);


    /* An address computed with side effects is computed once. */
    int* cells = (int*)malloc(4 * sizeof(int));
    for (v = 0; v < 4; v++)
        cells[v] = 10 * (v + 1);
    n = 0;
    /* Evaluating the index for both the read and the write would leave n at 2. */
    cells[bump(&n, 1)] *= 3;
    CHECK(60, cells[1]);
    CHECK(1, n);
    cells[bump(&n, 2)]++;
    CHECK(31, cells[2]);
    CHECK(2, n);
    x = cells[bump(&n, 3)]--;
    CHECK(40, x);
    CHECK(39, cells[3]);
    CHECK(3, n);
    --cells[bump(&n, 0)];
    CHECK(9, cells[0]);
    cells[bump(&n, 1)] <<= 1;
    CHECK(120, cells[1]);
    /* cells[1] is 60 << 1 = 120 by now, and cells[0] is 9, giving 129. */
    cells[bump(&n, 1)] += cells[0];
    CHECK(129, cells[1]);
    CHECK(6, n);
    free(cells);

    printf("%s: %d failures\n", "logic", failures);
    return 0;
}
