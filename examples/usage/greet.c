/*
 * Prints one fixed greeting line and exits with status 0.
 */
#include <stdio.h>

int main(void)
{
    printf("greetings from the module\n");
    return 0;
}
