/* Integer variables in preserved registers: bytes, shorts, ints and
   pointers as counters and sums in loops, byte stores of int variables,
   parameters, division, shifts and switches on them, values that live
   across calls and callbacks, and 64-bit work beside them. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"

static int bump(int* p, int k) { *p += k; return *p; }

/* A byte, a short and an int counter, and a byte array filled from ints. */
static int widths(int n)
{
    unsigned char c, text[64];
    short s = -3;
    int i, sum = 0;
    for (c = 0; c < n; c++) {
        for (i = 0; i < 4; i++) {
            int v = c * 4 + i;
            text[v] = (unsigned char)(v * 3);
            sum += text[v] + s;
        }
        s += c;
    }
    return sum + s;
}

/* Parameters held in registers, changed in the loop. */
static unsigned mix(unsigned a, unsigned b, int rounds)
{
    while (rounds-- > 0) {
        a = a * 33 + b;
        b ^= a >> 3;
    }
    return a ^ b;
}

static int __stdcall std_walk(const char* p, int step, int limit)
{
    int n = 0;
    while (*p && n < limit) {
        n += *p;
        p += step;
    }
    return n;
}

static int __fastcall fast_walk(int a, int b, int c)
{
    int t = 0;
    for (; a < b; a += c)
        t += a;
    return t;
}

/* Division, remainder and shifts whose operands are variables. */
static int arith(int a, int b)
{
    int q = 0, r = 0, k;
    for (k = 1; k < 20; k++) {
        q += (a + k) / (b + k % 3);
        r += (a - k) % (b + 1);
        q ^= (a << (k & 7)) >> (k & 3);
    }
    return q * 7 + r;
}

/* A switch on a variable, the cases changing the others. */
static int states(int n)
{
    int state = 0, x = 1, y = 2, i;
    for (i = 0; i < n; i++) {
        switch (state) {
        case 0: x = (x + y) % 10007; state = 1; break;
        case 1: y = (y + x * 2) % 10009; state = 2; break;
        case 2: x -= y / 3; state = (x & 1) ? 0 : 3; break;
        default: y = y % 1000 + i; state = 0; break;
        }
    }
    return x * 31 + y;
}

/* Values live across calls, one of them given by address. */
static int across(int n)
{
    int a = 5, b = 7, kept = 0, i;
    for (i = 0; i < n; i++) {
        a += bump(&kept, i) + b;
        b = widths(2) - b;
    }
    return a + b + kept;
}

static int by_last_digit(const void* x, const void* y)
{
    int a = *(const int*)x, b = *(const int*)y;
    int da = a % 10, db = b % 10;
    if (da != db)
        return da - db;
    return (a > b) - (a < b);
}

/* 64-bit values beside int variables in the same loop. */
static long long wide(int n)
{
    long long acc = 1;
    int i, j = 3;
    for (i = 0; i < n; i++) {
        acc = (acc * 3 + j) % 1000000000039LL;
        if (acc > 100000000000LL)
            acc -= 99999999999LL;
        j += i;
    }
    return acc + j;
}

/* Pointers walking two arrays. */
static int pointers(void)
{
    int a[16], b[16], *p, *q, *end, s = 0;
    for (p = a, q = b; p < a + 16; p++, q++) {
        *p = (int)(p - a) * 3;
        *q = 100 - *p;
    }
    for (p = a, q = b + 15, end = a + 16; p < end; p++, q--)
        s += *p * *q;
    return s;
}

/* Three busy counters and a byte sum whose terms need every other register. */
static int pressure(void)
{
    static const int g[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    unsigned char c = 0;
    int s = 0, i, j, k;
    for (i = 0; i < 50; i++)
        for (j = 0; j < 3; j++)
            for (k = 0; k < 2; k++) {
                c += (unsigned char)(g[(i + j) & 7] * g[(j + k) & 7] + g[(i * k) & 7] * (i ^ j) + (i | k) * (j + 1));
                c ^= (unsigned char)(i * 7 + g[k] * j);
                s += g[(i + j) & 7] * g[(j + k) & 7];
            }
    return c * 100000 + s;
}

int main(void)
{
    printf("widths %d %d\n", widths(5), widths(16));
    printf("mix %u %u\n", mix(1, 2, 10), mix(123456u, 789u, 1000));
    printf("walk %d %d\n", std_walk("abcdefghij", 2, 4), fast_walk(3, 50, 4));
    printf("arith %d %d\n", arith(1000, 7), arith(-999, 12));
    printf("states %d %d\n", states(10), states(500));
    printf("across %d\n", across(10));
    int v[12] = { 31, 12, 40, 7, 22, 91, 3, 50, 17, 61, 88, 2 };
    qsort(v, 12, sizeof v[0], by_last_digit);
    for (int i = 0; i < 12; i++)
        printf("%d ", v[i]);
    printf("\n");
    printf("wide %lld\n", wide(40));
    printf("pointers %d\n", pointers());
    printf("pressure %d\n", pressure());
    char buf[32];
    int n = 0;
    for (int i = 0; i < 26; i++)
        n += sprintf(buf, "%c%d", 'a' + i, i) + (int)strlen(buf);
    CHECK(n == 2 * (10 * 2 + 16 * 3));
    printf("%d failures\n", failures);
    return 0;
}
