/* Functions whose last statement calls a function that never returns. */
#include "check.h"
#include <setjmp.h>
#include <stdlib.h>

static jmp_buf back;

_Noreturn static void leave(int code) { longjmp(back, code); }
__declspec(noreturn) static void leave2(int code) { longjmp(back, code + 100); }

/* A negative x never returns to the caller: leave jumps to the setjmp in main, which then yields
   -x, so -3 arrives as 3. */
static int checked(int x)
{
    if (x >= 0)
        return x * 2;
    leave(-x);
}

static int checked2(int x)
{
    /* The default path ends in leave2, which adds 100, so 5 arrives as 105. */
    switch (x) {
    case 1: return 10;
    case 2: return 20;
    default: leave2(x);
    }
}

static int through_longjmp(int x)
{
    if (x)
        return x;
    longjmp(back, 7);
}

int main(void)
{
    int r;
    CHECK(checked(4) == 8);
    /* The jump makes setjmp return a second time; r takes the code, the test fails and the call is
       not repeated. */
    if ((r = setjmp(back)) == 0)
        checked(-3);
    CHECK(r == 3);
    CHECK(checked2(2) == 20);
    if ((r = setjmp(back)) == 0)
        checked2(5);
    CHECK(r == 105);
    if ((r = setjmp(back)) == 0)
        through_longjmp(0);
    CHECK(r == 7);
    printf("%d failures\n", failures);
    fflush(stdout);
    exit(0);
}
