/* Values that change on one path only, read where paths join: after if and
   else, in loops (the head is reached from before the loop and from its
   end), after break, continue and goto, in switch cases and in the
   operands of ?:, && and ||. A value known on one path is not known where
   another path joins it. */
#include <stdio.h>

#include "check_values.h"

int g;
static int id(int v) { return v; }

static void branches(int k)
{
    int x = 1, y = 0;
    if (k > 2)
        x = 5;
    y = x + 1;
    CHECK(y, k > 2 ? 6 : 2);
    if (k & 1)
        x = 7;
    else
        y = 9;
    CHECK(x + y, (k & 1) ? 7 + (k > 2 ? 6 : 2) : (k > 2 ? 5 : 1) + 9);
    g = 3;
    int before = g;
    if (k == 4)
        g = 10;
    CHECK(g, k == 4 ? 10 : 3);
    CHECK(before, 3);
    int z = k > 3 ? (x = 2) : (y = 3);
    CHECK(x + y + z, k > 3 ? 2 + y + 2 : x + 3 + 3);
    int t = 0;
    if (k > 1 && (t = k * 2) > 5)
        t += 100;
    CHECK(t, k > 1 ? (k * 2 > 5 ? k * 2 + 100 : k * 2) : 0);
    int u = 0;
    if (k < 2 || (u = k) > 3)
        u += 10;
    CHECK(u, k < 2 ? 10 : (k > 3 ? k + 10 : k));
}

static void loops(void)
{
    int x = 0, sum = 0;
    for (int i = 0; i < 10; i++) {
        sum += x;  /* x from the turn before */
        if (i & 1)
            x = i;
    }
    CHECK(sum, 0 + 0 + 1 + 1 + 3 + 3 + 5 + 5 + 7 + 7);
    int n = 0, last = -1;
    while (n < 20) {
        n++;
        if (n % 3)
            continue;  /* last keeps its value */
        last = n;
        if (n > 10)
            break;
    }
    CHECK(n, 12);
    CHECK(last, 12);
    int a = 5;
    do {
        a = a * 2 - 3;
    } while (a < 50);
    CHECK(a, 67);
    int found = -1;
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++)
            if (i * j == 6) {
                found = i * 10 + j;
                goto done;
            }
done:
    CHECK(found, 23);
    int count = 0, v = 1;
again:
    v += v;
    count++;
    if (v < 100)
        goto again;
    CHECK(v, 128);
    CHECK(count, 7);
    long long w = 1;
    for (int i = 0; i < 40; i++)
        w = (i % 7 == 3) ? w + i : w * 2 % 1000003;
    CHECK(w, 906098);
    printf("loops %d %d %d %d %d %lld\n", sum, last, a, found, v, w);
}

static int classify(int k)
{
    int r = 100;
    switch (k) {
    case 0:
        r = 1;
        break;
    case 1:
        r += 1;  /* falls into the next case */
    case 2:
        r += 2;
        break;
    case 5: case 6:
        r = id(r) + k;
        break;
    default:
        if (k > 10)
            return r * 2;
    }
    return r;
}

static void switches(void)
{
    int out[8];
    for (int k = 0; k < 8; k++)
        out[k] = classify(k);
    CHECK(out[0], 1);
    CHECK(out[1], 103);
    CHECK(out[2], 102);
    CHECK(out[3], 100);
    CHECK(out[5], 105);
    CHECK(out[6], 106);
    CHECK(classify(11), 200);
    int acc = 0;
    for (int k = 0; k < 12; k++) {
        switch (k % 4) {
        case 0: acc += 1; break;
        case 1: acc *= 2; break;
        case 2: continue;
        default: acc -= 1;
        }
        acc += k;
    }
    CHECK(acc, 99);
    printf("switch %d %d %d %d\n", out[1], out[5], classify(11), acc);
}

int main(void)
{
    for (int k = 0; k < 6; k++)
        branches(k);
    loops();
    switches();
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
