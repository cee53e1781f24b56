// In a C source that has not included stdbool.h, bool, true and false are the
// program's own names: a type, variables, enumerators, members and parameters;
// _Bool stays the boolean type.
#include <stdio.h>

typedef int bool;
static int true = 1;
static int false;
enum answer { no, yes };
struct flags { bool true; int false; };

static bool is_set(bool b) { return b != false; }
static int pick(int true, int false) { return true * 10 + false; }

#define TRUE_OF(x) ((x) == true)

#if true
#define TRUE_IN_IF 1
#else
#define TRUE_IN_IF 0
#endif

int main(void)
{
    true += 2;
    struct flags f = { 5, 6 };
    _Bool b = 7;
    bool many = 300;
    printf("%d %d %d %d\n", true, false, is_set(true), is_set(false));
    printf("%d %d %d %d %d\n", f.true, f.false, pick(4, 2), (int)b, many);
    printf("%d %d %d %d\n", TRUE_OF(3), TRUE_OF(1), (int)sizeof(bool), TRUE_IN_IF);
    {
        int bool = 9;
        enum { false = 7, true };
        printf("%d %d %d\n", bool, false, true);
    }
    return 0;
}
