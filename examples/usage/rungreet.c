/*
 * Runs greet.exp through ZK_cppRun, prints the result and exits with it.
 */
#include <stdio.h>

int main(void)
{
    int r = ZK_cppRun("greet.exp", 0, 0, 0);
    printf("ZK_cppRun gave %d\n", r);
    return r;
}
