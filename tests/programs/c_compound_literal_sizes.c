/* sizeof of compound literals of arrays of unknown bound: as many elements as their braces give. */
#include <stdio.h>
#include <wchar.h>

#define COUNT(...) (sizeof((int[]){ __VA_ARGS__ }) / sizeof(int))

struct pt {
    int x, y;
};

int main(void)
{
    printf("%zu %zu %zu\n", COUNT(1), COUNT(1, 2, 3, 4), COUNT(5, 6, 7, ));
    printf("%zu %zu\n", sizeof((char[]){ "abc" }), sizeof((char[]){ 'a', 'b' }));
    printf("%zu %zu\n", sizeof((wchar_t[]){ L"wide" }), sizeof((short[]){ 1, 2, 3 }));
    printf("%zu\n", sizeof((struct pt[]){ { 1, 2 }, { 3, 4 }, { 5, 6 } }));
    printf("%zu %zu\n", sizeof((int[]){ [4] = 1 }), sizeof((int[]){ [2] = 7, [0] = 1 }));
    printf("%zu %zu\n", sizeof((int[3]){ 1 }), sizeof((double[]){ 1.0, (2.0), 3 }));
    printf("%zu\n", sizeof((int[]){ (1, 2), 3 }));
    int *p = (int[]){ 5, 6, 7 };
    printf("%d %d\n", p[0], p[2]);
    return 0;
}
