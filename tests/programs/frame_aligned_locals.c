/* Locals declared with an alignment above the stack's own: their addresses
   are aligned at every depth of the stack, and the functions that hold them
   still read their parameters of every kind, keep values across calls, call
   out, recurse, take variadic arguments and use alloca. */
#include <stdarg.h>
#include <stdint.h>
#include <malloc.h>
#include <string.h>
#include "check.h"

#define ALIGNED(n) __attribute__((aligned(n)))
#define WIDE_ALIGN 64

struct Pair { int a, b; };
/* Aligned by their types: a member and a typedef. */
struct ByMember { char c; int x ALIGNED(16); };
typedef struct { char c; } ALIGNED(WIDE_ALIGN) ByTypedef;
struct Wide { int v[7]; };

static int misaligned(const void* p, int n) { return ((uintptr_t)p & (uintptr_t)(n - 1)) != 0; }

/* A frame whose caller left the stack at any multiple of 4. */
static int mixed(char c, short s, int i, long long w, double d, struct Pair p, struct Wide q, unsigned char u)
{
    ALIGNED(16) int v[4];
    char before = c;
    ALIGNED(8) long long k = w;
    int bad = misaligned(v, 16) | misaligned(&k, 8) << 1;
    v[0] = i;
    v[3] = s;
    bad |= (v[0] != 7) << 2 | (v[3] != -3) << 3 | (k != 0x123456789LL) << 4;
    bad |= (d != 2.5) << 5 | (p.a != 1 || p.b != 2) << 6 | (q.v[0] != 10 || q.v[6] != 16) << 7;
    bad |= (u != 200) << 8 | (before != 'x') << 9;
    return bad;
}

static int sum_list(int n, ...)
{
    ALIGNED(16) char buf[32];
    va_list ap;
    int s = 0;
    memset(buf, 1, sizeof buf);
    va_start(ap, n);
    for (int i = 0; i < n; i++)
        s += va_arg(ap, int);
    va_end(ap);
    return misaligned(buf, 16) ? -1 : s + buf[31];
}

/* Parameters kept in registers across calls, an aligned local beside them. */
static int keep_across(int a, int b, int c)
{
    ALIGNED(16) int t[4] = { a, b, c, 0 };
    int x = a * 3, y = b * 5, z = c * 7;
    for (int i = 0; i < 5; i++) {
        x += sum_list(2, i, 1);
        y += sum_list(1, i);
        z += t[i & 3];
    }
    return misaligned(t, 16) ? -1 : x + y + z;
}

static int five(int a, int b, int c, int d, int e) { return a + b + c + d + e; }

/* A call with arguments on the stack: the outgoing area below the locals is
   not a multiple of 16 by itself. */
static int calls_five(int k)
{
    ALIGNED(16) int v[4];
    v[0] = five(k, 1, 2, 3, 4);
    v[3] = five(v[0], k, k, k, k);
    return misaligned(v, 16) ? -1 : v[3];
}

static int depth(int d, int pad)
{
    ALIGNED(16) int v[4];
    ALIGNED(WIDE_ALIGN) char w[5];
    int bad = misaligned(v, 16) | misaligned(w, WIDE_ALIGN) << 1;
    v[1] = d;
    w[4] = (char)pad;
    if (d > 0)
        bad |= depth(d - 1, pad + 1);
    return bad | (v[1] != d) << 2 | (w[4] != (char)pad) << 3;
}

/* Every depth of the stack in steps of 4 bytes, through a variable frame. */
static int at_every_offset(void)
{
    int bad = 0;
    for (int k = 0; k < 16; k++) {
        volatile char* lower = (volatile char*)alloca(4 * k + 4);
        lower[0] = 1;
        bad |= depth(3, k);
        bad |= mixed('x', -3, 7, 0x123456789LL, 2.5, (struct Pair){ 1, 2 },
                     (struct Wide){ { 10, 11, 12, 13, 14, 15, 16 } }, 200);
    }
    return bad;
}

static int by_type(int d)
{
    char c = (char)d;
    struct ByMember m;
    ByTypedef t;
    m.x = d;
    t.c = c;
    int bad = misaligned(&m, 16) | misaligned(&t, WIDE_ALIGN) << 1 | (m.x != d || t.c != c) << 2;
    return d ? bad | by_type(d - 1) : bad;
}

static int with_alloca(int n)
{
    ALIGNED(WIDE_ALIGN) int v[8];
    int* p = (int*)alloca(n * sizeof(int));
    for (int i = 0; i < n; i++)
        p[i] = i;
    v[7] = p[n - 1];
    return misaligned(v, WIDE_ALIGN) ? -1 : v[7];
}

int main(void)
{
    CHECK(mixed('x', -3, 7, 0x123456789LL, 2.5, (struct Pair){ 1, 2 },
                (struct Wide){ { 10, 11, 12, 13, 14, 15, 16 } }, 200) == 0);
    CHECK(sum_list(3, 4, 5, 6) == 16);
    CHECK(keep_across(1, 2, 3) == 3 + 20 + 10 + 15 + 21 + 7);
    CHECK(calls_five(1) == 15);
    CHECK(depth(6, 0) == 0);
    CHECK(at_every_offset() == 0);
    CHECK(by_type(5) == 0);
    CHECK(with_alloca(5) == 4);
    CHECK(with_alloca(40) == 39);
    printf("aligned locals: %d failures\n", failures);
    return 0;
}
