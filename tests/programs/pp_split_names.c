// Names that a backslash-newline splits are one name: variables, a macro's
// name, a function's name and a keyword; the lines after them keep their numbers.
#include <stdio.h>
#define SCALE 10
#define TWICE(x) ((x) * 2)
static int tri\
ple(int v) { return 3 * v; }
int main(void)
{
    int lo\
ng_name = 6, par\
t\
s = 3;
    int n = SC\
ALE + long_\
name;
    un\
signed u = 7u;
    printf("%d %d %d %u\n", long_name, parts, n, u);
    printf("%d %d\n", TW\
ICE(parts), trip\
le(4));
    printf("line %d\n", __LINE__);
    return 0;
}
