/*
 * A single printf call with one %d argument makes up the whole program.
 */
#include <stdio.h>

int main(void)
{
    printf("%d\n", missing);
    return 0;
}
