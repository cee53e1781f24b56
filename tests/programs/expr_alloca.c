/* _alloca: blocks of the calling function that live until it returns. */
#include "check.h"
#include <malloc.h>
#include <string.h>

/* Returns n - 1; n must be at least 1, since the terminator goes to p[n - 1]. */
static int fill(int n)
{
    char* p = _alloca(n);
    memset(p, 'a', n);
    p[n - 1] = 0;
    return (int)strlen(p);
}

static double mean(const int* v, int n)
{
    /* The copy holds doubled values, which the division by 2 * n undoes. */
    int* copy = (int*)_alloca(n * sizeof(int));
    double s = 0;
    for (int i = 0; i < n; i++)
        copy[i] = v[i] * 2;
    for (int i = 0; i < n; i++)
        s += copy[i];
    return s / (2 * n);
}

/* count may be at most 8, the length of blocks. */
static long long sum_blocks(int count)
{
    long long* blocks[8];
    long long total = 0;
    for (int i = 0; i < count; i++) {
        /* Block i holds i + 1 values with i + 1 in the upper half, adding its square: 1 + 4 + ...
           + 64 = 204. */
        blocks[i] = alloca(sizeof(long long) * (i + 1));
        for (int k = 0; k <= i; k++)
            blocks[i][k] = (long long)(i + 1) << 32 | k;
    }
    /* every block stays valid until the function returns */
    for (int i = 0; i < count; i++)
        for (int k = 0; k <= i; k++)
            total += blocks[i][k] >> 32;
    return total;
}

/* Each level adds 4 * n after the deeper calls return, so depth(10) is 4 * 55 = 220. */
static int depth(int n)
{
    int* here = _alloca(sizeof(int) * 4);
    here[0] = n;
    here[3] = n * 3;
    int below = n > 0 ? depth(n - 1) : 0;
    return here[0] + here[3] + below;
}

int main(void)
{
    int v[5] = { 1, 2, 3, 4, 5 };
    int t = 0;
    for (int i = 1; i < 50; i++)
        t += fill(i * 10);
    CHECK(t == 12201);
    CHECK(fill(1) == 0);
    CHECK(mean(v, 5) == 3.0);
    CHECK(sum_blocks(8) == 204);
    CHECK(depth(10) == 220);
    {
        char* aligned = _alloca(3);
        CHECK(((unsigned long long)aligned & 15) == 0);
    }
    printf("%d failures\n", failures);
    return 0;
}
