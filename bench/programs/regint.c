/* Integer work in locals: running values mixed in nested loops, and the
   longest Collatz chain below a limit; the kind of code whose variables
   may live in registers and whose loads a register cache may save. */
#include <stdio.h>
#include <stdlib.h>

static unsigned mix(int n)
{
    unsigned a = 1, b = 2, c = 3, d = 4, e = 5;
    int i, j;
    for (i = 0; i < n; i++) {
        for (j = 0; j < 1000; j++) {
            a += (unsigned)j ^ b;
            b = (b << 3) ^ (b >> 2) ^ c;
            c += a & 0xFF;
            d ^= c + (unsigned)i;
            e += d >> 5;
        }
    }
    return a ^ b ^ c ^ d ^ e;
}

static int longest_chain(int limit, int* start)
{
    int best = 0, s;
    *start = 1;
    for (s = 1; s < limit; s++) {
        long long v = s;
        int steps = 0;
        while (v != 1) {
            v = (v & 1) ? 3 * v + 1 : v >> 1;
            steps++;
        }
        if (steps > best) {
            best = steps;
            *start = s;
        }
    }
    return best;
}

int main(int argc, char** argv)
{
    int n = argc > 1 ? atoi(argv[1]) : 200;
    int start = 0;
    unsigned m = mix(n);
    int steps = longest_chain(n * 50, &start);
    printf("regint %d: %u %d %d\n", n, m, steps, start);
    return 0;
}
