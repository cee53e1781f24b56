/* Values read before and after operations that use fixed registers or call
   out: division and remainder, shifts by a variable count, 64-bit multiply,
   conversions, library calls (memcpy, strlen, printf), structure copies and
   calls through pointers. The values do not change; the registers that held
   them may. */
#include <stdio.h>
#include <string.h>

#include "check_values.h"

struct block { int a[6]; double d; };
int g = 41;
static int twice(int v) { return 2 * v; }

static void arithmetic(int p, int q)
{
    int a = p + 1, b = q + 2, c = p * q;
    int quot = c / b;      /* uses the accumulator and its high half */
    int rem = c % b;
    CHECK(a + b + c, p + 1 + q + 2 + p * q);
    CHECK(quot * b + rem, c);
    unsigned u = (unsigned)c;
    unsigned uq = u / 7u, ur = u % 7u;
    CHECK(uq * 7u + ur, u);
    CHECK(a, p + 1);
    int s = 3;
    int left = a << s, right = c >> (s - 1);  /* the count register */
    CHECK(left, (p + 1) << 3);
    CHECK(right, (p * q) >> 2);
    CHECK(s + a + b, 3 + p + 1 + q + 2);
    long long big = (long long)c * 1000003LL;
    long long bq = big / (b + 0LL), br = big % b;
    CHECK(bq * b + br, big);
    CHECK(c, p * q);
    double d = c;
    int back = (int)(d / 3.0);
    CHECK(back, c / 3);
    CHECK(a + b, p + q + 3);
    printf("arith %d %d %d %d %lld %d\n", quot, rem, left, right, bq, back);
}

static void calls(void)
{
    char text[32] = "register";
    int n = 5, m = 7;
    size_t len = strlen(text);
    CHECK(n * m, 35);
    CHECK(len, 8);
    char copy[32];
    memcpy(copy, text, len + 1);
    CHECK(n + m, 12);
    CHECK(strcmp(copy, text), 0);
    int printed = printf("n=%d m=%d\n", n, m);
    CHECK(printed, 8);
    CHECK(n - m, -2);
    int (*fp)(int) = twice;
    int r = fp(n) + fp(m);
    CHECK(r, 24);
    CHECK(n, 5);
    g = 41;
    int before = g;
    int r2 = twice(g);
    CHECK(before + r2, 41 + 82);
    struct block b1 = { { 1, 2, 3, 4, 5, 6 }, 1.5 };
    int k = 9;
    struct block b2 = b1;  /* a block copy */
    CHECK(k, 9);
    CHECK(b2.a[5] + b2.a[0], 7);
    b2.a[0] = 100;
    b1 = b2;
    CHECK(b1.a[0], 100);
    CHECK(k * n, 45);
    printf("calls %d %d %d %d %.1f\n", (int)len, r, r2, b1.a[0], b1.d);
}

static long long many_calls(int rounds)
{
    long long total = 0;
    int a = 1, b = 2, c = 3;
    for (int i = 0; i < rounds; i++) {
        a = twice(a) % 1009;
        total += a;
        b = (b * 7 + (int)strlen("xyz")) % 1013;
        total += b;
        c ^= a + b;
        total += c / 3;
    }
    return total + a + b + c;
}

int main(void)
{
    arithmetic(6, 5);
    arithmetic(-13, 4);
    calls();
    printf("many %lld\n", many_calls(500));
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
