/* #if operands that are not evaluated, and ## with empty macro arguments. */
#include "check.h"
#include <string.h>

#define CAT(a, b) a##b
#define CAT3(a, b, c) a##b##c
#define STR_(x) #x
/* Expands its argument before STR_ applies #, so the text is the result of the pasting and not the
   CAT call. */
#define STR(x) STR_(x)

int main(void)
{
    int x = 1, y = 2, xy = 3, xz = 5;
    int hits = 0;
#if 0 && (1 / 0)
    hits += 100;
#else
    hits += 1;
#endif
#if 1 || (1 % 0)
    hits += 2;
#endif
#if 0 ? (1 / 0) : 4
    hits += 4;
#endif
#if 1 ? 8 : (2 / 0)
    hits += 8;
#endif
#if (0 && (1 / 0)) || 1
    hits += 16;
#endif
    /* Each branch that should be taken adds its own power of two: 1 + 2 + 4 + 8 + 16. */
    CHECK(hits == 31);

    CHECK(CAT(x, ) == 1);
    CHECK(CAT(, y) == 2);
    CHECK(CAT(x, y) == 3);
    CHECK(CAT3(x, , z) == 5);
    CHECK(strcmp(STR(CAT(,)), "") == 0);
    CHECK(strcmp(STR(CAT(a, )), "a") == 0);
    CHECK(strcmp(STR(CAT3(, , q)), "q") == 0);
    CHECK(strcmp(STR([CAT(,)]), "[]") == 0);
    /* Pastes to nothing, leaving an empty statement. */
    CAT(,) ;
    (void)xz;
    printf("%d failures\n", failures);
    return 0;
}
