/* _Thread_local objects: static storage in every place they are written; and
   functions declared noreturn through <stdnoreturn.h> and _Noreturn. */
#include <stdio.h>
#include <stdlib.h>
#include <stdnoreturn.h>

/* Keeps state in thread-local objects at file and block scope and shows that it lasts between
   calls. main calls counter twice, changes an array through the pointer from address_of_kept, and
   leaves through stop_here and finish. */
_Thread_local int calls = 100;
static _Thread_local const char* last_name = "none";
extern _Thread_local int shared_count;
_Thread_local int shared_count;

static int counter(const char* name)
{
    static _Thread_local int own = 5;
    _Thread_local static int other;
    last_name = name;
    other += 2;
    /* The first call gives 101 + 5 + 2 = 108, the second 102 + 6 + 4 = 112. */
    return ++calls + own++ + other;
}

static int* address_of_kept(void)
{
    static _Thread_local int kept[4] = { 1, 2, 3, 4 };
    return kept;
}

noreturn static void finish(int code)
{
    printf("finish %d\n", code);
    fflush(stdout);
    exit(code);
}

_Noreturn void stop_here(void);

void stop_here(void)
{
    /* finish ends the process through exit, so control does not come back here and the noreturn
       promise holds. */
    finish(0);
}

int main(void)
{
    int a = counter("first");
    int b = counter("second");
    printf("%d %d %d %s\n", a, b, calls, last_name);
    int* k = address_of_kept();
    k[2] += 10;
    printf("%d %d\n", address_of_kept()[2], address_of_kept() == k);
    shared_count = 7;
    printf("%d\n", shared_count);
    stop_here();
}
