// A const object with an initialiser that is no constant is initialised once and keeps
// its first value; designated array elements size the array by the largest index.
#include <stdio.h>

static int calls;
static int g() { calls++; return 42; }
const int at_file = g();
static int uses_file() { return at_file + at_file; }

int main()
{
    const int t = g();
    int u = t + t + t;
    printf("local const: %d %d\n", u, calls);
    printf("file const: %d %d %d\n", uses_file(), uses_file(), calls);
    int x = 3;
    const int c = x;
    x = 5;
    const int d = c * 2;
    x = 7;
    printf("first values: %d %d %d\n", c, d, x);
    for (int i = 0; i < 3; i++) {
        const int each = g() + i;
        printf("loop const: %d ", each);
    }
    printf("%d\n", calls);
    return 0;
}
