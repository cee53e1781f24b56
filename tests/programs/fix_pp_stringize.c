/* # of empty and variadic macro arguments, with the white space between their tokens. */
#include "check.h"
#include <string.h>

#define STR(x) #x
/* The extra level expands the argument before # sees it, so XSTR(EMPTY) gives an empty string
   rather than "EMPTY". */
#define XSTR(x) STR(x)
#define G(...) #__VA_ARGS__
#define K(a, ...) #a "-" #__VA_ARGS__
/* n is pasted in as it stands, so it must be a string literal to join with the ones beside it. */
#define COUNT_TEXT(n, ...) n ":" #__VA_ARGS__
#define EMPTY

struct row { const char* got; const char* want; };

int main(void)
{
    /* White space between tokens shrinks to one space and is dropped at both ends, but none is
       added: G( a ,  b ) gives "a , b", G(a,b,c) stays "a,b,c". */
    struct row rows[] = {
        { STR(), "" },
        { G(), "" },
        { K(,), "-" },
        { K(x), "x-" },
        { K(, y), "-y" },
        { K(a, b, c), "a-b, c" },
        { G(a, b), "a, b" },
        { G( a ,  b ), "a , b" },
        { G(a,b,c), "a,b,c" },
        { G(  one  two  ), "one two" },
        { G((a, b), c), "(a, b), c" },
        { COUNT_TEXT("2", x ,y), "2:x ,y" },
        { XSTR(EMPTY), "" },
        { STR( a  +  b ), "a + b" },
        { STR("q\"uote" '\\'), "\"q\\\"uote\" '\\\\'" },
    };
    for (int i = 0; i < (int)(sizeof rows / sizeof rows[0]); i++) {
        if (strcmp(rows[i].got, rows[i].want) != 0) {
            printf("FAIL row %d: [%s] for [%s]\n", i, rows[i].got, rows[i].want);
            failures++;
        }
    }
    printf("%d failures\n", failures);
    return 0;
}
