/*
 * Prints function names from __func__ and __FUNCTION__; sizeof counts the terminator, so main
 * gives 5, while strlen of name_of_helper gives 14.
 */
#include <stdio.h>
#include <string.h>

static void show(void) { printf("%s\n", __func__); }
static const char *name_of_helper(void) { return __FUNCTION__; }

int main(void)
{
    const char *n = __func__;
    printf("%s\n", __func__);
    printf("%s\n", __FUNCTION__);
    show();
    printf("%s %d\n", name_of_helper(), (int)strlen(name_of_helper()));
    printf("%s %d\n", n, (int)sizeof(__func__));
    return 0;
}
