/* Loops of integer work with more locals than there are preserved
   registers: nested loops, compound assignment, char, short and long long
   values with their wrap-around, and loops that read a global written
   through a pointer or a variable whose address was taken. */
#include <stdio.h>

#include "check_values.h"

/* Runs integer loops and compares what they leave behind with expected values through CHECK, while
   main prints the results of many_locals and nested directly. The three checking functions print
   their own final values too, so a wrong result shows in the output as well as in the failures
   count read at the end. limit and counter are the only shared state here, and
   loops_through_pointers resets each before using it. */
int limit;
int* limit_ptr = &limit;
int counter;

/* All arithmetic is unsigned, so overflow wraps modulo 2^32. Each statement sees the updates made
   above it in the same turn, so their order is part of the result: the first turn makes a 3, b 9,
   c 11, and then d 4 - 5, which wraps to 4294967295. */
static unsigned many_locals(int n)
{
    unsigned a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, h = 8, i = 9, j = 10, k = 11, l = 12;
    for (int t = 0; t < n; t++) {
        a += b ^ t;
        b = b * 3 + c;
        c ^= d << 1;
        d -= e;
        e += f >> 2;
        f = f * 5 + 1;
        g |= h & t;
        h += i;
        i ^= j + t;
        j = j * 7 - k;
        k += l;
        /* The top three bits of a, not of l, fill the low bits freed by the shift, so it is no
           rotation of l. */
        l = (l << 3) | (a >> 29);
    }
    return a ^ b ^ c ^ d ^ e ^ f ^ g ^ h ^ i ^ j ^ k ^ l;
}

static long long nested(int n)
{
    long long total = 0;
    for (int i = 0; i < n; i++) {
        int row = 0;
        for (int j = 0; j <= i; j++) {
            int cell = i * j;
            for (int k = 0; k < 3; k++)
                cell += k;
            /* cell is i * j + 3 here. A row of at most 50 grows by at most 6, so the subtraction
               below brings it back to 50 or less. */
            row += cell % 7;
            if (row > 50)
                row -= 13;
        }
        /* Needs 64 bits: total stays below 1000000007, but times 31 it can pass 2^32. */
        total = total * 31 + row;
        total %= 1000000007LL;
    }
    return total;
}

static void narrow_values(void)
{
    unsigned char uc = 250;
    int turns = 0;
    /* Five steps reach 255, the sixth gives 0 and the tenth gives 4. */
    while (uc != 4) {  /* wraps past 255 */
        uc++;
        turns++;
    }
    CHECK(turns, 10);
    signed char sc = 120;
    /* The sum is computed as int, 130, and wraps to -126 when stored back; the next step goes from
       -129 to 127. */
    sc += 10;
    CHECK(sc, -126);
    sc -= 3;
    CHECK(sc, 127);
    short s = 32000;
    s += 1000;
    CHECK(s, -32536);
    unsigned short us = 0;
    us--;
    CHECK(us, 65535);
    int sum = 0;
    for (signed char i = -5; i < 5; i++)
        sum += i;
    CHECK(sum, -5);
    short acc = 1;
    for (int i = 0; i < 20; i++)
        acc *= 3;  /* keeps only 16 bits each time */
    CHECK(acc, (short)(3486784401u & 0xFFFF));
    long long big = 1;
    for (int i = 0; i < 62; i++)
        big <<= 1;
    CHECK(big, 1LL << 62);
    unsigned long long ubig = (unsigned long long)big;
    ubig += ubig;
    CHECK(ubig == 1ULL << 63, 1);
    unsigned long long u = 0;
    u -= 1;
    u >>= 4;
    CHECK(u == 0x0FFFFFFFFFFFFFFFULL, 1);
    long long m = -7;
    /* -7000000049 / 3 truncates toward zero to -2333333349, and the remainder keeps the sign:
       -333349. */
    m *= 1000000007LL;
    m /= 3;
    m %= 1000000LL;
    CHECK(m, (-7LL * 1000000007LL / 3) % 1000000LL);
    /* x runs through 200, 150, 450, 64, 13, 104, 52, 52, 309 and ends at 292. */
    int x = 100;
    x += x;
    x -= x / 4;
    x *= 3;
    x /= 7;
    x %= 17;
    x <<= 3;
    x >>= 1;
    x &= 0x3C;
    x |= 0x101;
    x ^= 0x11;
    CHECK(x, ((((((((((100 + 100) - 50) * 3) / 7) % 17) << 3) >> 1) & 0x3C) | 0x101) ^ 0x11));
    printf("narrow %d %d %d %d %lld\n", uc, sc, s, acc, m);
}

static void loops_through_pointers(void)
{
    limit = 0;
    int turns = 0;
    while (limit < 10) {  /* limit changes only through limit_ptr */
        *limit_ptr += 3;
        turns++;
    }
    CHECK(turns, 4);
    CHECK(limit, 12);
    int local = 0;
    int* lp = &local;
    int n = 0;
    /* The condition tests local, not i: adding 0 to 14 gives 105 after 15 turns. */
    for (int i = 0; local < 100; i++) {
        (*lp) += i;
        n++;
    }
    CHECK(n, 15);
    CHECK(local, 105);
    int vals[5] = { 5, 4, 3, 2, 1 };
    int* p = vals;
    int seen = 0;
    while (*p != 1) {
        seen += *p;
        (*p)--;   /* decrements each element once on the way */
        p++;
    }
    CHECK(seen, 14);
    CHECK(vals[0] + vals[1] + vals[2] + vals[3], 10);
    int* q = vals;
    int after = *q++;
    CHECK(after, 4);
    CHECK(*q, 3);
    int pre = ++*q;
    CHECK(pre, 4);
    CHECK(vals[1], 4);
    int post = (*q)++;
    CHECK(post, 4);
    CHECK(vals[1], 5);
    /* Moves q back to vals[0] first, then decrements that element from 4 to 3. */
    --*--q;
    CHECK(vals[0], 3);
    long long wide[3] = { 1, 2, 3 };
    long long* w = &wide[2];
    for (int i = 0; i < 4; i++)
        *w -= wide[0];
    CHECK(wide[2], -1);
    short sh[2] = { 0, 0 };
    short* sp = sh;
    for (int i = 0; i < 40000; i++)
        ++*sp;
    CHECK(sh[0], (short)40000);
    counter = 0;
    int* cp = &counter;
    int total = 0;
    for (int i = 0; i < 10; i++) {
        /* Reads counter on both sides of the store, so each turn adds i and then i + 1; ten turns
           give 100. */
        total += counter;
        ++*cp;
        total += counter;
    }
    CHECK(total, 100);
    printf("pointers %d %d %d %lld %d %d\n", limit, local, vals[1], wide[2], sh[0], total);
}

static void aliasing_compound(void)
{
    int x = 5;
    int* p = &x;
    x += *p;   /* reads x through the pointer */
    CHECK(x, 10);
    *p *= x;
    CHECK(x, 100);
    int a[4] = { 1, 2, 3, 4 };
    int i = 2, j = 2;
    a[i] += a[j];
    CHECK(a[2], 6);
    a[i] -= a[j] + 1;
    CHECK(a[2], -1);
    long long y = 3;
    long long* py = &y;
    /* The shift count is the old y, so 3 << 3 gives 24. */
    y <<= *py;
    CHECK(y, 24);
    double d = 1.5;
    double* pd = &d;
    d += *pd * 2;
    CHECK(d == 4.5, 1);
    printf("compound %d %d %lld %.1f\n", x, a[2], y, d);
}

int main(void)
{
    unsigned r = many_locals(1000);
    printf("many %u\n", r);
    printf("nested %lld\n", nested(60));
    narrow_values();
    loops_through_pointers();
    aliasing_compound();
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
