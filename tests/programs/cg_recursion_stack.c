// The stack that deep recursion takes: a function with a few locals (one of
// them a double) and a call that is not taken, recursing 100 levels, and a
// function of one local, use no more than 1.5 times what gcc -O0's builds
// use per level (96 and 64 bytes on x86-64, 96 and 48 on x86-32).
#include <stdio.h>
#include <stdint.h>

static intptr_t first_mark, last_mark;

static int depth_of(int n, int a, int b, int c)
{
    int x = a + n, y = b * 2, z = x ^ y, w = c - x;
    double d = x * 0.5;
    char buf[8];
    char mark;
    buf[0] = (char)n;
    if (n == 100)
        first_mark = (intptr_t)&mark;
    if (n == 0) {
        last_mark = (intptr_t)&mark;
        return z + w + (int)d + buf[0];
    }
    if (n == 1000)
        printf("%d\n", x);
    return depth_of(n - 1, x, y, w) + z + (int)d + buf[0];
}

static int small(int n)
{
    int t = n * 3;
    char mark;
    if (n == 50)
        first_mark = (intptr_t)&mark;
    if (n == 0) {
        last_mark = (intptr_t)&mark;
        return t;
    }
    return small(n - 1) + t;
}

int main(void)
{
    int r = depth_of(100, 1, 2, 3);
    intptr_t per_level = (first_mark - last_mark) / 100;
    printf("%d %s\n", r, per_level > 0 && per_level <= 144 ? "within 1.5 times" : "too deep");
    r = small(50);
    per_level = (first_mark - last_mark) / 50;
    int limit = sizeof(void *) == 8 ? 96 : 72;
    printf("%d %s\n", r, per_level > 0 && per_level <= limit ? "within 1.5 times" : "too deep");
    return 0;
}
