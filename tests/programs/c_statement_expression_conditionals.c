/* Statement expressions whose value is a conditional over their own objects, as MAX macros
   written with typeof are; typeof gives C no references. */
#include <stdio.h>

#define MAX(a, b) ({ __typeof__(a) _a = (a); __typeof__(b) _b = (b); _a > _b ? _a : _b; })
#define MIN(a, b) ({ typeof(a) _a = (a); typeof(b) _b = (b); _a < _b ? _a : _b; })

static int calls;
static int next(void) { return ++calls; }

int main(void)
{
    int k = 7;
    printf("%d %d %.1f %.1f\n", MAX(3, 9), MAX(4, 1), MAX(2.5, -1.0), MIN(2.5, -1.0));
    int m = MAX(next(), 0);
    printf("%d %d\n", m, calls);
    int a = ({ int _a = 4; _a ? 5 : k; });
    int b = ({ int _a = 4; k ? _a : 9; });
    int c = ({ int _a = 4; int _b = 2; 0 + (_a ? _a : _b); });
    int d = ({ int _b = 2; int _a = 4; (_a < _b ? _a : _b) * 10; });
    int e = 1 + ({ int _a = 4; int _b = 2; _a ? _a : _b; });
    printf("%d %d %d %d %d\n", a, b, c, d, e);
    int x = 3;
    typeof((x)) y = x;
    y = 9;
    __typeof__(x * 2.0) z = 1.5;
    printf("%d %d %.1f %d\n", x, y, z, (int)(sizeof(typeof(char*)) == sizeof(void*)));
    return 0;
}
