/* An object defined at file scope and declared extern again afterwards, at
   file scope and inside functions, is the same object with its value. */
#include "check.h"

int counter = 3;
extern int counter;
static int hidden = 4;
extern int hidden;
int table[3] = { 1, 2, 3 };
long long wide = 5000000000LL;
extern long long wide;

static int read_counter(void)
{
    extern int counter;
    return counter;
}

int main(void)
{
    CHECK(counter == 3);
    counter = 9;
    CHECK(read_counter() == 9);
    CHECK(hidden == 4);
    CHECK(table[2] == 3 && sizeof table == 3 * sizeof(int));
    CHECK(wide == 5000000000LL);
    int* p = &counter;
    *p = 11;
    CHECK(read_counter() == 11);
    printf("%d %d %d\n", counter, hidden, table[0]);
    printf("%d failures\n", failures);
    return 0;
}
