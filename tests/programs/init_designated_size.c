/* An array sized by designated elements takes the largest index + 1, in any order. */
#include <stdio.h>

/* Prints element counts and values of arrays without a written size, giving 6, 4, 5 and 7;
   elements with no initialiser are zero or null. */
static int sized_a[] = { [5] = 1, [2] = 3 };
static const char* names[] = { [3] = "three", [1] = "one" };

int main(void)
{
    /* The undesignated 7 follows [1], so it lands at index 2 and the size stays 5. */
    int local[] = { [4] = 9, [1] = 2, 7 };
    int mixed[] = { 1, 2, [6] = 3, [3] = 4 };
    printf("sizes: %d %d %d %d\n", (int)(sizeof sized_a / sizeof sized_a[0]), (int)(sizeof names / sizeof names[0]),
           (int)(sizeof local / sizeof local[0]), (int)(sizeof mixed / sizeof mixed[0]));
    printf("values: %d %d %d %s %s %d\n", sized_a[5], sized_a[2], sized_a[0], names[3], names[1], names[0] == 0);
    printf("local: %d %d %d %d\n", local[4], local[1], local[2], local[0]);
    printf("mixed: %d %d %d %d %d\n", mixed[0], mixed[1], mixed[6], mixed[3], mixed[5]);
    return 0;
}
