/*
 * Exercises the GNU conditional whose middle operand is left out.
 */
#include <stdio.h>
int main(void)
{
    int failures = 0;
    printf("%s\n", failures ? : "ok");
    return 0;
}
