/*
 * Calls twice, bound from mylib.dll, and prints "twice(21) = 42".
 */
#include <stdio.h>
#pragma lib "mylib.dll"

int twice(int x);

int main(void)
{
    printf("twice(21) = %d\n", twice(21));
    return 0;
}
