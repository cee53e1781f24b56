/* Locals aligned to 32 bytes and far beyond, at every depth of the stack:
   their functions also take parameters on the stack, keep values across
   calls in registers of both kinds, are variadic, use alloca, recurse, and run on a thread's fresh stack, where a
   frame aligned to pages must not step over the stack's guard page. */
#include <stdarg.h>
#include <stdint.h>
#include <malloc.h>
#include <string.h>
#include <pthread.h>
#include "check.h"

#define ALIGNED(n) __attribute__((aligned(n)))

static int misaligned(const void* p, unsigned n) { return ((uintptr_t)p & (uintptr_t)(n - 1)) != 0; }

static char sink[4];
static void touch(void* p, int n) { memset(p, 0x5A, (size_t)n); }

/* Seven parameters, four of them on the stack in both builds. */
static int seven(int a, char b, long long c, double d, short e, int f, unsigned char g)
{
    ALIGNED(32) char v[32];
    ALIGNED(64) int w[3];
    int bad = misaligned(v, 32) | misaligned(w, 64) << 1;
    touch(v, 32);
    w[0] = a + b;
    w[1] = (int)(c >> 32);
    w[2] = e + f + g;
    bad |= (w[0] != 1 + 2) << 2 | (w[1] != 3) << 3 | (d != -1.25) << 4 | (w[2] != 5 + 6 + 7) << 5;
    return bad | (v[31] != 0x5A) << 6;
}

/* Values held across calls in preserved registers, integer and floating. */
static int across(int a, int b, double x, double y)
{
    ALIGNED(128) int t[8];
    int i0 = a * 3, i1 = b * 5, i2 = a ^ b;
    double d0 = x * 2, d1 = y / 4, d2 = x + y;
    for (int i = 0; i < 8; i++) {
        t[i] = i;
        touch(sink, i & 3);
        i0 += t[i];
        d0 += 0.5;
    }
    int bad = misaligned(t, 128);
    bad |= (i0 != a * 3 + 28) << 1 | (i1 != b * 5) << 2 | (i2 != (a ^ b)) << 3;
    bad |= (d0 != x * 2 + 4) << 4 | (d1 != y / 4) << 5 | (d2 != x + y) << 6;
    return bad;
}

/* Variadic: ints and doubles, most of them on the stack. */
static double vsum(int n, ...)
{
    ALIGNED(64) double keep[4];
    va_list ap;
    va_start(ap, n);
    double s = 0;
    for (int i = 0; i < n; i++) {
        int k = va_arg(ap, int);
        double d = va_arg(ap, double);
        keep[i & 3] = d;
        s += k + d;
    }
    va_end(ap);
    return misaligned(keep, 64) ? -1 : s + keep[0] * 0;
}

/* alloca beside the aligned locals. */
static int variable(int n)
{
    ALIGNED(64) int head[4];
    int* vla = (int*)alloca((size_t)n * sizeof(int));
    char* extra = (char*)alloca((size_t)n * 3 + 1);
    ALIGNED(32) short tail[2];
    for (int i = 0; i < n; i++)
        vla[i] = i * i;
    memset(extra, 7, (size_t)n * 3 + 1);
    head[3] = vla[n - 1];
    tail[1] = (short)extra[n];
    int bad = misaligned(head, 64) | misaligned(tail, 32) << 1;
    return bad | (head[3] != (n - 1) * (n - 1)) << 2 | (tail[1] != 7) << 3;
}

static int depth(int d)
{
    ALIGNED(256) char page_part[40];
    page_part[39] = (char)d;
    int bad = misaligned(page_part, 256);
    if (d > 0)
        bad |= depth(d - 1);
    return bad | (page_part[39] != (char)d) << 1;
}

/* The stack below the caller at every multiple of 8 bytes. */
static int at_every_offset(void)
{
    int bad = 0;
    for (int k = 0; k < 16; k++) {
        volatile char* lower = (volatile char*)alloca(8 * k + 8);
        lower[0] = 1;
        bad |= depth(3);
        bad |= seven(1, 2, 0x300000000LL, -1.25, 5, 6, 7);
        bad |= across(k, 9, 1.5, 8.0);
        bad |= variable(k + 1);
    }
    return bad;
}

/* Page-sized alignments: the stack goes down to them a page at a time. */
static int paged(int n)
{
    ALIGNED(4096) char a[100];
    ALIGNED(8192) int b[3];
    a[99] = (char)n;
    b[2] = n;
    touch(a, 99);
    int bad = misaligned(a, 4096) | misaligned(b, 8192) << 1 | (b[2] != n) << 2;
    if (n > 0)
        bad |= paged(n - 1);
    return bad;
}

static void* on_thread(void* arg)
{
    *(int*)arg = paged(12);
    return 0;
}

int main(void)
{
    CHECK(seven(1, 2, 0x300000000LL, -1.25, 5, 6, 7) == 0);
    CHECK(across(4, 9, 1.5, 8.0) == 0);
    CHECK(vsum(5, 1, 0.5, 2, 0.25, 3, 0.125, 4, 1.0, 5, 2.0) == 15 + 3.875);
    CHECK(variable(1) == 0);
    CHECK(variable(33) == 0);
    CHECK(depth(5) == 0);
    CHECK(at_every_offset() == 0);
    CHECK(paged(3) == 0);
    pthread_t t;
    int result = -1;
    pthread_create(&t, 0, on_thread, &result);
    pthread_join(t, 0);
    CHECK(result == 0);
    printf("over-aligned locals: %d failures\n", failures);
    return 0;
}
