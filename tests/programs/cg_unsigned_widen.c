/* Unsigned and int variables that the generator keeps in registers, widened
   to 64 bits (array indices, unsigned long long, double) after every kind of
   write: a narrowed 64-bit value, a parameter passed from a wider value, an
   in-place update that wraps, a shift, a product, a call's result, a load. */
#include <stdio.h>

#include "check.h"

static unsigned table[16] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
static volatile unsigned long long wide_of_run = 0xFFFFFFFF00000003ull;

static unsigned narrow_call(unsigned long long v) { return (unsigned)(v >> 1); }

/* u arrives from a 64-bit value with its upper half set. */
static unsigned long long widen_param(unsigned u)
{
    unsigned k = u;
    unsigned long long sum = 0;
    int i;
    for (i = 0; i < 3; i++) {
        sum += k;
        sum += table[k & 15u];
        k = k + 0x10000000u;
    }
    return sum;
}

static double to_double(unsigned u)
{
    unsigned k = u;
    double d = 0;
    int i;
    for (i = 0; i < 2; i++) {
        d += k;
        k = k * 3u;
    }
    return d;
}

int main(void)
{
    unsigned long long w = wide_of_run;
    unsigned at = (unsigned)w; /* 3 */
    unsigned s = 0;
    int i;
    unsigned long long acc = 0;
    for (i = 0; i < 4; i++) {
        s += table[at];
        acc += at;
        at = (at + 5u) & 15u;
    }
    CHECK(s == 13 + 18 + 23 + 12);
    CHECK(acc == 3 + 8 + 13 + 2);

    /* Wrapping in place: 0xFFFFFFFF + 1 is 0, widened as 0. */
    unsigned u = 0xFFFFFFFFu;
    unsigned long long seen[4];
    for (i = 0; i < 4; i++) {
        seen[i] = u;
        u++;
    }
    CHECK(seen[0] == 0xFFFFFFFFull && seen[1] == 0 && seen[2] == 1 && seen[3] == 2);

    /* Down through 0 by an in-place subtraction. */
    unsigned d = 1;
    unsigned long long down = 0;
    for (i = 0; i < 3; i++) {
        down += d;
        d -= 1u;
    }
    CHECK(down == 1ull + 0ull + 0xFFFFFFFFull);

    /* Shifts and products that carry past bit 31. */
    unsigned m = 0x80000001u;
    unsigned long long prod = 0;
    for (i = 0; i < 2; i++) {
        prod += m;
        m = m << 1;
    }
    CHECK(prod == 0x80000001ull + 2ull);
    unsigned p = 0x10001u;
    unsigned long long sq = 0;
    for (i = 0; i < 2; i++) {
        sq += p;
        p = p * p;
    }
    CHECK(sq == 0x10001ull + 0x20001ull);

    /* A call's result and a value narrowed from 64 bits. */
    unsigned c = 0;
    unsigned long long calls = 0;
    for (i = 0; i < 2; i++) {
        c = narrow_call(w + (unsigned long long)i * 2);
        calls += c;
        calls += table[c & 15u];
    }
    CHECK(calls == 0x80000001ull + 11 + 0x80000002ull + 12);

    /* A loaded value, used as an index and widened. */
    unsigned l = 0;
    unsigned long long loads = 0;
    for (i = 0; i < 3; i++) {
        l = table[l & 15u] - 10u;
        loads += table[l];
        loads += l;
    }
    CHECK(loads == (10 + 0) + (10 + 0) + (10 + 0));

    CHECK(widen_param((unsigned)w) == 3ull + 13 + 0x10000003ull + 13 + 0x20000003ull + 13);
    CHECK(widen_param((unsigned)(w + 0xFFFFFFFCull)) == 0xFFFFFFFFull + 25 + 0x0FFFFFFFull + 25 + 0x1FFFFFFFull + 25);
    CHECK(to_double(0xC0000000u) == 3221225472.0 + 1073741824.0);

    /* An int that is negative widens with its sign; as unsigned without it. */
    int n = -2;
    long long sl = 0;
    unsigned long long ul = 0;
    for (i = 0; i < 2; i++) {
        sl += n;
        ul += (unsigned)n;
        n = n + 1;
    }
    CHECK(sl == -3);
    CHECK(ul == 0xFFFFFFFEull + 0xFFFFFFFFull);

    printf("cg_unsigned_widen: %d failures\n", failures);
    return failures != 0;
}
