/* _alloca beside the frame: blocks of odd and computed sizes that keep their
   contents while later blocks, calls and pushed arguments come and go, large
   blocks entered page by page, and the caller's locals and registers intact. */
#include "check.h"
#include <malloc.h>
#include <string.h>

struct Pair { int a, b; };

static int __stdcall std2(int a, int b) { return a * 10 + b; }
static int __fastcall fast2(int a, int b) { return a - b; }
static int pair_sum(struct Pair p, int k) { return (p.a + p.b) * k; }

/* Blocks of sizes 1 to 9: each filled with its own byte, all checked at the end. */
static int odd_sizes(void)
{
    int before = 0x1234;
    char* blocks[9];
    for (int n = 1; n <= 9; n++) {
        blocks[n - 1] = _alloca(n);
        memset(blocks[n - 1], 'a' + n, n);
    }
    int after = 0x5678;
    int bad = 0;
    for (int n = 1; n <= 9; n++)
        for (int k = 0; k < n; k++)
            bad += blocks[n - 1][k] != 'a' + n;
    return bad + (before != 0x1234) + (after != 0x5678);
}

/* Calls with pushed arguments after the block, in every convention. */
static int calls_after(int n)
{
    int* v = _alloca(n * sizeof(int));
    for (int i = 0; i < n; i++)
        v[i] = i;
    int s = 0;
    for (int i = 0; i < n; i++) {
        struct Pair p = { v[i], 1 };
        s += std2(v[i], 1) + fast2(v[i], 1) + pair_sum(p, 2);
    }
    for (int i = 0; i < n; i++)
        s += v[i] != i;
    return s;
}

/* A size computed at run time, a block used as an argument block. */
static int computed(int a, int b)
{
    size_t n = (size_t)(a * b + 3);
    unsigned char* p = _alloca(n);
    for (size_t i = 0; i < n; i++)
        p[i] = (unsigned char)i;
    int s = 0;
    for (size_t i = 0; i < n; i++)
        s += p[i];
    return s + (int)(((size_t)p & 3) != 0);
}

/* Blocks past a page: every page of the block is written. */
static int large(int n)
{
    char* p = _alloca(n);
    memset(p, 7, n);
    int s = 0;
    for (int i = 0; i < n; i += 4096)
        s += p[i];
    return s + p[n - 1];
}

/* Recursion: each level's block lives until that level returns. */
static int levels(int n, struct Pair q)
{
    int* here = _alloca(3 * sizeof(int));
    here[0] = n;
    here[1] = q.a;
    here[2] = q.b;
    struct Pair next = { q.b, q.a + 1 };
    int below = n ? levels(n - 1, next) : 0;
    return here[0] + here[1] * here[2] + below;
}

/* The caller's values live in locals and registers across the calls. */
static int caller(void)
{
    int a = 3, b = 5, c = 7, total = 0;
    for (int i = 0; i < 20; i++) {
        total += odd_sizes() + calls_after(i) + a * b - c;
        a++;
        c += 2;
    }
    return total * 1000 + a + b + c;
}

int main(void)
{
    CHECK(odd_sizes() == 0);
    CHECK(calls_after(10) == 45 * 10 + 10 + 45 - 10 + (45 + 10) * 2);
    CHECK(computed(5, 7) == 38 * 37 / 2);
    CHECK(computed(0, 9) == 3);
    CHECK(large(10000) == 3 * 7 + 7);
    CHECK(large(70000) == 18 * 7 + 7);
    struct Pair q = { 1, 2 };
    CHECK(levels(6, q) == 21 + 2 + 4 + 6 + 9 + 12 + 16 + 20);
    printf("caller %d\n", caller());
    printf("%d failures\n", failures);
    return 0;
}
