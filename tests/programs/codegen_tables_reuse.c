/* Functions of very different lengths generated one after another: each
   one's jumps, branches and switch land where they should, whatever the
   function before it left in the generator's tables. */
#include <stdio.h>

static int long_body(int n)
{
    int s = 0, i, j;
    for (i = 0; i < n; i++) {
        if (i % 3 == 0)
            s += i;
        else if (i % 3 == 1)
            s -= i / 2;
        else
            s ^= i;
        /* Skipping j == 2 means a full pass adds (0 + 1 + 3) * i = 4i. */
        for (j = 0; j < 4; j++) {
            if (j == 2)
                continue;
            s += j * i;
            if (s > 100000)
                break;
        }
        switch (i & 7) {
        case 0: s += 1; break;
        case 1: s += 3; break;
        case 2: s -= 2; break;
        case 5: s *= 2; break;
        default: break;
        }
        /* Leaves s at 5000 or less; 5001 becomes 2. */
        while (s > 5000)
            s -= 4999;
        /* Adds 7 at least once and stops at a multiple of 5, within five passes: 1 goes to 8, then
           15. */
        do {
            s += 7;
        } while (s % 5);
        /* The test depends on the sign: a negative s is flipped when i > 2, any other s when i <
           2. */
        if (s < 0 ? i > 2 : i < 2)
            s = -s;
    }
    return s;
}

static int tiny(int x)
{
    return x > 0 ? x : -x;
}

static int short_loop(int n)
{
    int s = 0;
    /* The body sees n already lowered, so this adds the odd numbers below n: 5 gives 3 + 1 = 4. A
       negative n would not stop at 0. */
    while (n--)
        if (n & 1)
            s += n;
    return s;
}

static int short_switch(int k)
{
    switch (k) {
    case 1: return 10;
    case 2: return 20;
    case 3: return 30;
    case 4: return 40;
    default: return -1;
    }
}

/* Adds n, n - 3 and so on while positive: 7 gives 7 + 4 + 1 = 12. */
static int gotos(int n)
{
    int s = 0;
again:
    if (n <= 0)
        goto done;
    s += n;
    n -= 3;
    goto again;
done:
    return s;
}

static int second_long(int n)
{
    int s = 1, i;
    for (i = 1; i <= n; i++) {
        /* The remainder keeps s small enough that the next s * 31 can't overflow. */
        s = (s * 31 + i) % 10007;
        if (s & 1) {
            if (s % 7 == 0)
                s += 3;
            else
                s -= 1;
        }
        switch (s % 4) {
        case 0: s += short_switch(i % 5); break;
        case 1: s += tiny(i - 20); break;
        case 2: s += gotos(i % 9); break;
        default: s += short_loop(i % 6); break;
        }
    }
    return s;
}

int main(void)
{
    int k;
    printf("%d\n", long_body(200));
    for (k = -2; k <= 2; k++)
        printf("%d %d %d %d\n", tiny(k), short_loop(k + 5), short_switch(k + 3), gotos(k + 7));
    printf("%d\n", second_long(300));
    printf("%d %d\n", tiny(long_body(50)), short_loop(tiny(-9)));
    return 0;
}
