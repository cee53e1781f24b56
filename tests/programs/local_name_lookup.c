/* Which declaration a name means inside a function: shadowing across nested
   blocks, names declared again after their block closed, static and extern
   locals, local types, prototypes and enumerators between uses, parameters,
   loops, labels, and functions with many locals. */
#include <stdio.h>

#include "check.h"

int g = 100;
static int twice(int v) { return 2 * v; }

/* Each block adds its a with its own weight, so the sum shows which a was meant. For x = 9: 20 +
   307 + 2000 + 10 + 50000. */
static int shadowing(int x)
{
    int a = 1, r = 0;
    {
        int a = 2;
        r += a * 10;
        {
            int a = 3, x = 7;
            r += a * 100 + x;
        }
        /* The inner a and x are gone, so a is 2 again. */
        r += a * 1000;
    }
    r += a + x;
    {
        int a = 5;
        r += a * 10000;
    }
    return r;
}

static int again_after_close(void)
{
    int sum = 0;
    for (int i = 0; i < 3; i++) {
        int t = i * 2;
        sum += t;
    }
    for (int i = 10; i < 12; i++) {
        int t = i;
        sum += t;
    }
    {
        int t = 1000;
        sum += t;
    }
    /* Legal only because every earlier t ended with its block; the parts are 6, 21, 1000 and 5. */
    int t = 5;
    return sum + t;
}

static int statics_and_externs(void)
{
    /* Keeps its value between calls: 1 + 7 = 8 after the first, 8 + 1 + 7 = 16 after the second. */
    static int calls;
    int g = 1;
    calls++;
    {
        /* Means the file-scope g, not the local one, so main sees 101 and then 102 while the local
           g stays 1. */
        extern int g;
        g += 1;
        {
            int g = 7;
            calls += g;
        }
    }
    return calls * 1000 + g * 10;
}

static int local_types(void)
{
    struct P { int x, y; } p = {3, 4};
    enum { RED = 5, BLUE = 9 } c = BLUE;
    int total = p.x + p.y + c;
    {
        struct P { long z; } q = {40};
        enum { RED = 50 };
        total += (int)q.z + RED;
    }
    typedef int word;
    /* The inner RED of 50 ended with its block, so this is 5. */
    word w = RED;
    return total + w;
}

static int prototypes_between(int n)
{
    int v = n;
    /* A prototype in block scope; the definition comes after this function. helper(4) is 4 + 8 =
       12. */
    int helper(int);
    int other = helper(v);
    static int table[3] = {1, 2, 3};
    int after = table[2] + v;
    return other * 100 + after;
}

int helper(int k) { return k + twice(k); }

static int labels_and_loops(int n)
{
    int i = 0, acc = 0;
top:
    {
        int i2 = i * i;
        acc += i2;
    }
    /* Each jump back enters the block anew: for n = 4 the squares add 14, the while loop adds 10
       and i ends at 4. */
    if (++i < n)
        goto top;
    while (n > 0) {
        int n2 = n;
        acc += n2;
        n--;
    }
    return acc + i;
}

/* Only the first name depends on __LINE__; the rest count up from it, so S10(p) - 10 * p0 is 45 on
   any line. */
#define L10(p) int p##0 = __LINE__, p##1 = p##0 + 1, p##2 = p##1 + 1, p##3 = p##2 + 1, p##4 = p##3 + 1, \
                   p##5 = p##4 + 1, p##6 = p##5 + 1, p##7 = p##6 + 1, p##8 = p##7 + 1, p##9 = p##8 + 1;
#define S10(p) (p##0 + p##1 + p##2 + p##3 + p##4 + p##5 + p##6 + p##7 + p##8 + p##9)

static int many_locals(int base)
{
    L10(a) L10(b) L10(c) L10(d) L10(e)
    int first = S10(a) - 10 * a0;
    {
        /* Hides all ten outer a names; with base 1 this block gives 46. */
        L10(a)
        int inner = S10(a) - 10 * a0 + base;
        first += inner;
    }
    L10(f) L10(h)
    return first + S10(e) - 10 * e0 + S10(h) - 10 * h0 + (a9 - a0) + (f9 - f0);
}

int main(void)
{
    CHECK(shadowing(9) == 20 + 307 + 2000 + 1 + 9 + 50000);
    CHECK(again_after_close() == 6 + 21 + 1000 + 5);
    CHECK(statics_and_externs() == 8 * 1000 + 10);
    CHECK(g == 101);
    CHECK(statics_and_externs() == 16 * 1000 + 10);
    CHECK(g == 102);
    CHECK(local_types() == 3 + 4 + 9 + 40 + 50 + 5);
    CHECK(prototypes_between(4) == 12 * 100 + 7);
    CHECK(labels_and_loops(4) == 0 + 1 + 4 + 9 + 4 + 3 + 2 + 1 + 4);
    CHECK(many_locals(1) == 45 + 46 + 45 + 45 + 9 + 9);
    printf("%d failures\n", failures);
    return 0;
}
