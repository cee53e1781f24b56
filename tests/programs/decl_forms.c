/*
 * Declares functions, function pointers, arrays, typedefs and static or extern objects in many
 * declarator shapes, then prints values reached through them. The file-scope tables and pointers
 * are filled by their initialisers, so main can use them at once. Only a, pp and the static inside
 * counter change while it runs, which makes the order of those statements matter to the output.
 */
#include <stdio.h>

typedef int (*binop)(int, int);
typedef int row4[4];
typedef char* string;
typedef unsigned long ulong;

int add(int a, int b) { return a + b; }
int sub(int a, int b) { return a - b; }
int mul(int, int);
int mul(int a, int b) { return a * b; }
int twice(int (*f)(int, int), int x) { return f(x, x); }
int none(void) { return 7; }
int count_args(int n, ...);

extern int shared;
int shared = 11;
static int hidden = 12;

int a, *pa = 0, b = 3, c[3] = {4, 5, 6};
int (*ops[3])(int, int) = {add, sub, mul};
binop chosen = mul;
const int limits[2] = {10, 20};
volatile int ticks = 2;
char const* const motto = "fixed";
row4 grid[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
/* rowp points at whole rows, so rowp[1] steps over four ints and the loop prints 5 6 7 8. */
int (*rowp)[4] = grid;
string names[] = {"zero", "one", "two"};
int** pp;
ulong big = 4000000000u;

int counter(void)
{
    /* n starts at zero and survives between calls, so the third call prints 3. */
    static int n;
    n = n + 1;
    return n;
}

int main()
{
    int i;
    int (*f)(int, int) = add;
    printf("%d %d %d\n", f(2, 3), ops[1](9, 4), ops[2](6, 7));
    printf("%d %d\n", twice(add, 5), twice(chosen, 5));
    printf("%d %d %d %d\n", none(), b, c[2], limits[1]);
    extern int shared;
    static int local_static = 40;
    printf("%d %d %d %d\n", shared, hidden, local_static, ticks);
    printf("%s %s %s\n", motto, names[1], names[2]);
    for (i = 0; i < 4; i++)
        printf("%d ", rowp[1][i]);
    printf("\n");
    int* p = &a;
    /* The store below goes through p into the global a; pa is a separate pointer and stays null. */
    pp = &p;
    **pp = 9;
    printf("%d %d\n", a, pa == 0);
    counter();
    counter();
    printf("%d %lu\n", counter(), big);
    binop table[2];
    table[0] = sub;
    table[1] = add;
    printf("%d %d\n", table[0](10, 3), table[1](10, 3));
    return 0;
}
