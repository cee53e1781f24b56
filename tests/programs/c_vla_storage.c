// The storage of arrays with run-time bounds: taken from the stack where the
// declaration runs and given back when the block ends, at every round of a
// loop, and on break, continue, goto and return; a block of many pages is
// entered page by page; calls made while such blocks are held see their
// arguments and give back what they took.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

// Gives the address of a local as a measure of stack depth. Two results can be compared only when
// both calls come from the same frame, as in loops and exits.
static uintptr_t stack_mark(void)
{
    volatile char here = 0;
    return (uintptr_t)&here;
}

static long six(long a, long b, long c, long d, long e, double f)
{
    // Each argument has its own weight, so arguments that change places or get lost alter the sum.
    return a + 2 * b + 3 * c + 4 * d + 5 * e + (long)(6 * f);
}

static void loops(int n)
{
    uintptr_t before = stack_mark();
    long total = 0;
    for (int round = 0; round < 1000000; round++) {
        // The length varies from n to n + 6, so the amount to give back differs between rounds. A
        // million rounds of at least 64 bytes would exhaust an ordinary stack if nothing were
        // released.
        int v[n + round % 7];
        v[0] = round;
        v[n - 1] = 1;
        total += v[0] % 3 + v[n - 1];
    }
    printf("for rounds %ld\n", total);
    total = 0;
    for (int i = 0; i < 300000; i++) {
        double d[n];
        d[0] = i;
        // Odd rounds leave through continue and round 299990 through break, so d has to be
        // released on both paths as well as at the end of the body.
        if (i % 2)
            continue;
        if (i == 299990)
            break;
        total += (long)d[0] % 5;
    }
    printf("continue and break %ld\n", total);
    int w = 0;
    total = 0;
    while (w < 200000) {
        long big[n * 4];
        big[n * 4 - 1] = w;
        w++;
        switch (w % 3) {
        case 0:
            break;
        default: {
            // A second block inside the switch: its break releases c alone, while big is held
            // until the round ends.
            char c[w % 50 + 1];
            c[w % 50] = 1;
            total += c[w % 50] + big[n * 4 - 1] % 2;
            break;
        }
        }
    }
    printf("switch in a loop %ld\n", total);
    int count = 0;
again:
    {
        int a[n + count];
        a[n + count - 1] = count;
        count = a[n + count - 1] + 1;
        // Jumping back leaves the block, so a is released before it is declared again one element
        // longer. The jumps stop when count reaches 100000.
        if (count < 100000)
            goto again;
    }
    printf("goto back %d\n", count);
    printf("loops keep the stack: %d\n", stack_mark() == before);
}

static int nested_exits(int n, int how)
{
    int x[n];
    x[0] = 1;
    {
        int y[n * 2];
        y[0] = 2;
        if (how == 1)
            goto out;
        {
            int z[n * 3];
            z[0] = 3;
            // The sum, 1 + 2 + 3 = 6, is taken from all three arrays before they are released; the
            // other values of how give 10.
            if (how == 2)
                return x[0] + y[0] + z[0];
            if (how == 3)
                goto out;
        }
    }
out:
    return x[0] * 10;
}

static void exits(void)
{
    uintptr_t before = stack_mark();
    long s = 0;
    for (int i = 0; i < 300000; i++)
        s += nested_exits(100, i % 4);
    int n = 50;
    {
        int a[n];
        a[0] = 5;
        {
            int b[n];
            b[0] = 6;
            s += a[0] + b[0];
            if (n > 0)
                goto done;  // out of two blocks from an if without braces
        }
    }
done:
    printf("exits %ld, stack kept %d\n", s, stack_mark() == before);
}

static void reuse(int n)
{
    uintptr_t first, second;
    int keep[n];
    for (int i = 0; i < n; i++)
        keep[i] = i * 7;
    {
        char inner[n * 3];
        // Fills the whole inner array, so any overlap with keep would change the sum below, 14112
        // for n = 64.
        memset(inner, 0x55, sizeof inner);
        first = (uintptr_t)inner;
    }
    {
        char inner[n * 3];
        second = (uintptr_t)inner;
    }
    long s = 0;
    for (int i = 0; i < n; i++)
        s += keep[i];
    printf("reuse same place %d, outer intact %ld\n", first == second, s);
}

static long recurse(int level)
{
    char buf[level * 100 + 1];
    memset(buf, level, sizeof buf);
    if (level == 0)
        return buf[0];
    long below = recurse(level - 1);
    // buf is read only after the deeper calls return, so a frame that overlapped it would show.
    // Level 60 must fit in a char for the stored value to come back unchanged.
    return buf[level * 100] + below + (long)sizeof buf;
}

static long pages(int level, int size)
{
    char big[size];
    big[0] = (char)level;  // the lowest byte first: every page above it was entered
    big[size - 1] = 1;
    if (level == 0)
        return big[0] + big[size - 1];
    // Each level adds its own number and level 0 adds 1 more, so pages(20, 20000) gives 210 + 1 =
    // 211.
    return big[0] + pages(level - 1, size);
}

static void calls_with_blocks(int n)
{
    long a[n];
    double b[n];
    for (int i = 0; i < n; i++) {
        a[i] = i + 1;
        b[i] = i * 0.5;
    }
    // Needs n of at least 6, since b[5] is read. The sum is 1 + 4 + 9 + 16 + 25 + 15 = 70, and the
    // second call adds 51.
    long r = six(a[0], a[1], a[2], a[3], a[4], b[5]);
    int c[n];
    c[n - 1] = 9;
    r += six(c[n - 1], a[n - 1], 0, 0, 1, b[n - 1]);
    printf("calls %ld %g\n", r, b[n - 1]);
}

static void alignment(void)
{
#if defined(_WIN64)
    int odd = 0;
    for (int n = 1; n < 40; n++) {
        char c[n];
        double d[n];
        // A multiple of 16 has its low four bits clear, so odd counts the blocks that start
        // anywhere else.
        odd += ((uintptr_t)c & 15) != 0;
        odd += ((uintptr_t)d & 15) != 0;
        c[0] = 0;
        d[0] = 0;
    }
    printf("blocks not 16-byte aligned: %d\n", odd);
#endif
}

int main(void)
{
    loops(16);
    exits();
    reuse(64);
    printf("recursion %ld\n", recurse(60));
    printf("pages %ld %ld\n", pages(0, 300000), pages(20, 20000));
    calls_with_blocks(8);
    alignment();
    return 0;
}
