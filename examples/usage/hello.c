/*
 * Prints a greeting and the product 42, then exits with status 0.
 */
#include <stdio.h>

int main(void)
{
    printf("Hello, world! %d\n", 6 * 7);
    return 0;
}
