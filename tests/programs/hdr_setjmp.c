/* setjmp and longjmp across frames: the value passed, 0 made 1, locals
   kept in memory, and a jump out of nested calls. */
#include <setjmp.h>
#include <stdio.h>

static jmp_buf top;
static int depth;

static void dive(int n)
{
    depth = n;
    if (n == 5)
        longjmp(top, n * 10);
    dive(n + 1);
    printf("not reached\n");
}

static int trial(int value)
{
    jmp_buf here;
    volatile int steps = 0;
    int r = setjmp(here);
    steps++;
    if (r == 0)
        longjmp(here, value);
    return r * 100 + steps;
}

int main(void)
{
    int r = setjmp(top);
    if (r == 0) {
        printf("first pass\n");
        dive(1);
    }
    printf("back with %d at depth %d\n", r, depth);
    printf("%d %d %d\n", trial(3), trial(0), trial(-2));
    volatile int count = 0;
    jmp_buf again;
    if (setjmp(again) < 3) {
        count++;
        if (count < 4)
            longjmp(again, count);
    }
    printf("count %d\n", count);
    printf("done\n");
    return 0;
}
