/* Tags and enumeration constants declared in the controlling expression of
   if, switch and while belong to that statement and end with it. */
#include <stdio.h>

enum { in = 0 };
struct tag { int a; };

int main(void)
{
    enum { out = 10 };
    printf("%d %d\n", in, out);
    /* The size of an enum is never 0, so the branch is taken, and its body sees in as 1. */
    if (sizeof(enum { in = 1 }))
        printf("if %d\n", in);
    printf("after if %d\n", in);
    /* The condition is false, yet the else branch is still inside the statement and prints 11. */
    if (sizeof(enum { out = 11 }) == 0)
        printf("never\n");
    else
        printf("else %d\n", out);
    printf("after else %d\n", out);
    switch (sizeof(enum { in = 2, two = 2 })) {
    default:
        printf("switch %d %d\n", in, two);
    }
    printf("after switch %d\n", in);
    int n = 2;
    while (n-- > 0 && sizeof(enum { in = 3 }))
        printf("while %d\n", in);
    printf("after while %d\n", in);
    for (int k = 0; k < 1 && sizeof(enum { in = 4 }); k++)
        printf("for %d\n", in);
    printf("after for %d\n", in);
    /* The while loop left n at -1, so this body runs four times and ends with n at 3. */
    do
        n++;
    while (n < 3 && sizeof(enum { in = 5 }));
    printf("after do %d %d\n", in, n);
    /* The 8-byte tag hides the outer one until the if ends. */
    if (sizeof(struct tag { char c[8]; }) == 8)
        printf("inner tag %u\n", (unsigned)sizeof(struct tag));
    printf("outer tag %u\n", (unsigned)sizeof(struct tag));
    /* The braces open a further scope, so 7 hides the 6 from the condition. */
    if (sizeof(enum { in = 6 })) {
        enum { in = 7 };
        printf("nested %d\n", in);
    }
    printf("last %d\n", in);
    return 0;
}
