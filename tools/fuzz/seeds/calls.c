/* Many calls of run-time functions: a fixup list of some length. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(void)
{
    char* p = (char*)malloc(32);
    strcpy(p, "abc");
    strcat(p, "def");
    char buf[64];
    snprintf(buf, sizeof buf, "%s-%d", p, atoi("42"));
    puts(buf);
    free(p);
    printf("%d\n", (int)strlen(buf));
    return 0;
}
