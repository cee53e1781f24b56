/*
 * Calls functions through pointers held in variables, parameters and an array, and compares those
 * pointers. Results go to check_value, which counts mismatches in main's failures.
 */
#include <stdio.h>
#include <stdlib.h>

#ifdef __GNUC__
#define _alignof _Alignof
#endif

#define CHECK(expect, got) check_value(&failures, __LINE__, (long long)(expect), (long long)(got))

void check_value(int* failures, int line, long long expect, long long got)
{
    if (expect != got) {
        printf("line %d: expected %lld, got %lld\n", line, expect, got);
        (*failures)++;
    }
}

int add(int a, int b) { return a + b; }
int sub(int a, int b) { return a - b; }
int apply(int (*op)(int, int), int a, int b) { return op(a, b); }
int twice(int v) { return v * 2; }

int main()
{
    int failures = 0;
    int e = 5;
    int (*op)(int, int) = add;
    CHECK(7, op(3, 4));
    op = sub;
    CHECK(-1, op(3, 4));
    /* The dereferenced function decays straight back to a pointer, so this equals op(3, 4). */
    CHECK(-1, (*op)(3, 4));
    CHECK(12, apply(add, 5, 7));
    CHECK(-2, apply(&sub, 5, 7));
    int (*pick)(int, int) = e > 2 ? add : sub;
    CHECK(9, pick(4, 5));
    int (*table[2])(int, int);
    table[0] = add;
    table[1] = sub;
    /* The inner call gives 3, and sub then takes away 2. */
    CHECK(1, table[1](table[0](1, 2), 2));
    int (*tw)(int) = twice;
    CHECK(8, tw(tw(2)));
    /* add decays to the same pointer type as &sub; e is 5, so sub is chosen and 1 - 10 gives -9. */
    int (*other)(int, int) = e < 2 ? add : &sub;
    CHECK(-9, other(1, 10));
    CHECK(1, op == sub);
    CHECK(0, op == add);
    CHECK(1, op != 0);
    CHECK(7, (*tw)(3) + 1);
    printf("%s: %d failures\n", "function_pointers", failures);
    return 0;
}
