/*
 * Prints 3, with a file declaration standing among main's statements.
 */
#include <stdio.h>
int main(void)
{
    int n = 3;
    < file "data.txt" >
    printf("%d\n", n);
    return 0;
}
