#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* One of the string functions that zkfunc.cpp gives compiled programs. */
char* strndup(const char* s, size_t n);

int main(void)
{
    char* word = strndup("shipping", 4);
    printf("%s\n", word);
    free(word);
    return 0;
}
