/* exit runs the functions given to atexit, the last one first, after main's
   output; buffered output is flushed. */
#include <stdio.h>
#include <stdlib.h>

static void first(void) { printf("first registered, last run\n"); }
static void second(void) { printf("second\n"); }
static void third(void) { printf("third registered, first run\n"); }

static void finish(int code)
{
    printf("leaving with %d\n", code);
    exit(code);
}

int main(void)
{

    if (atexit(first) != 0 || atexit(second) != 0 || atexit(third) != 0)
        printf("atexit failed\n");
    printf("main runs\n");
    finish(EXIT_SUCCESS);
    printf("not reached\n");
    return 1;
}
