/* Declarators: pointers to arrays, arrays of pointers to functions,
   functions returning pointers to functions, typedefs of function types,
   qualifiers in their places, abstract declarators in casts and sizeof,
   and bit-fields. */
#include <stdio.h>

#include "check.h"

/* Declarator forms are given an object or function to name and are then used, so that a misread
   type shows up as a wrong value or size. plus and minus share one signature, and main reaches
   them through an array, typedefs and the pointer that choose returns. */
typedef int op_fn(int, int);
typedef op_fn* op_ptr;

static int plus(int a, int b) { return a + b; }
static int minus(int a, int b) { return a - b; }

/* Read from the name outward: choose takes an int and returns a pointer to a function of two ints.
   Zero selects plus, anything else minus. */
static int (*choose(int which))(int, int)
{
    return which ? minus : plus;
}

struct flags {
    unsigned ready : 1;
    unsigned mode : 3;
    signed level : 4;
    /* The unnamed zero-width field closes the current unit, so wide starts a new one. Without it
       the 28 bits would fit in a single 32-bit unit and the size check for 8 would fail. */
    unsigned : 0;
    unsigned wide : 20;
};

int main(void)
{
    int grid[3][4];
    int (*row)[4] = grid;
    int i, j;
    for (i = 0; i < 3; i++)
        for (j = 0; j < 4; j++)
            grid[i][j] = i * 4 + j;
    CHECK(row[2][3] == 11);
    CHECK(sizeof *row == 4 * sizeof(int));
    CHECK(sizeof(int (*)[4]) == sizeof(void*));
    CHECK(sizeof(int[3][4]) == 12 * sizeof(int));

    int (*ops[2])(int, int) = { plus, minus };
    CHECK(ops[0](5, 3) == 8 && ops[1](5, 3) == 2);
    op_ptr p = plus;
    op_fn* q = minus;
    CHECK(p(1, 2) == 3 && q(1, 2) == -1);
    CHECK(choose(0)(10, 4) == 14 && choose(1)(10, 4) == 6);
    int (*(*chooser)(int))(int, int) = choose;
    CHECK(chooser(1)(9, 9) == 0);

    const int ci = 7;
    const int* pci = &ci;
    int v = 3;
    int* const cpi = &v;
    const int* const cpci = &ci;
    *cpi = 4;
    CHECK(*pci == 7 && v == 4 && *cpci == 7);
    char* strings[3] = { "a", "b", "c" };
    char** pp = strings;
    CHECK(*pp[2] == 'c');
    CHECK((int)sizeof(char* [3]) == 3 * (int)sizeof(char*));
    /* The inner cast wraps -1 to 255 before the widening, which then keeps the value. */
    long x = (long)(unsigned char)-1;
    CHECK(x == 255);
    void* vp = (void*)&v;
    CHECK(*(int*)vp == 4);

    struct flags f = { 0 };
    f.ready = 1;
    f.mode = 5;
    f.level = -3;
    f.wide = 1000000;
    CHECK(f.ready == 1 && f.mode == 5 && f.level == -3 && f.wide == 1000000);
    /* 9 is 1001 in binary and the field keeps the low three bits, 001. */
    f.mode = 9;
    CHECK(f.mode == 1);
    f.ready++;
    CHECK(f.ready == 0);
    CHECK(sizeof(struct flags) == 8);

    printf("%d %d %d\n", row[1][1], choose(1)(3, 5), f.wide);
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
