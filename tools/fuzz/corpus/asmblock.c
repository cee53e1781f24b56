/*
 * Carries a value across an inline asm nop and prints 5.
 */
#include <stdio.h>
int value(int x)
{
    int r = x;
    asm { nop }
    r = r + 1;
    return r;
}
int main(void)
{
    printf("%d\n", value(4));
    return 0;
}
