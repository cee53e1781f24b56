#define ZKstack 4
// An option line at the head of the source asks for a stack of 4 MiB: a
// recursion that needs more than the default 1 MiB runs.
#include <stdio.h>

static int depth_of(int n, int a, int b, int c)
{
    int x = a + n, y = b * 2, z = x ^ y, w = c - x;
    double d = x * 0.5;
    char buf[64];
    buf[0] = (char)n;
    buf[63] = 1;
    if (n == 0)
        return z + w + (int)d + buf[0];
    return (depth_of(n - 1, x & 0xFFFF, y & 0xFFFF, w & 0xFFFF) + z + (int)d + buf[0] + buf[63]) & 0xFFFFFF;
}

int main(void)
{
    printf("%d\n", depth_of(10000, 1, 2, 3));
    return 0;
}
