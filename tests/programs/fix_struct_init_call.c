/*
 * Initializes local structures of 4 to 40 bytes directly from function calls and prints their
 * members. Each helper fills a local structure from its argument and returns it by value, so the
 * printed numbers follow from the arguments in main.
 */
#include <stdio.h>

struct S4 { int a; };
struct S8 { int a, b; };
struct S12 { int a, b, c; };
struct S16 { long long a, b; };
struct S40 { int v[10]; };

static struct S4 f4(int x) { struct S4 s; s.a = x; return s; }
static struct S8 f8(int x) { struct S8 s; s.a = x; s.b = x * 2; return s; }
static struct S12 f12(int x) { struct S12 s; s.a = x; s.b = x + 1; s.c = x + 2; return s; }
static struct S16 f16(long long x) { struct S16 s; s.a = x; s.b = -x; return s; }
static struct S40 f40(int x) { struct S40 s; int i; for (i = 0; i < 10; i++) s.v[i] = x + i; return s; }

int main(void)
{
    struct S4 p4 = f4(7);
    struct S8 p8 = f8(5);
    struct S12 p12 = f12(9);
    struct S16 p16 = f16(123456789012LL);
    struct S40 p40 = f40(100);
    int i, sum = 0;
    printf("%d\n", p4.a);
    printf("%d %d\n", p8.a, p8.b);
    printf("%d %d %d\n", p12.a, p12.b, p12.c);
    printf("%lld %lld\n", p16.a, p16.b);
    for (i = 0; i < 10; i++) sum += p40.v[i];
    /* The elements run from 100 to 109, so the sum is 1045. */
    printf("%d %d %d\n", p40.v[0], p40.v[9], sum);
    {
        /* q is complete before r's initializer reads it: q is 7, 14 and r is 14, 28. */
        struct S8 q = f8(p4.a), r = f8(q.b);
        printf("%d %d %d %d\n", q.a, q.b, r.a, r.b);
    }
    return 0;
}
