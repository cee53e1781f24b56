/* Integer variables kept in registers in functions that also work on 64-bit
   integers, whose pairs need registers of their own: sums, products,
   quotients, shifts and compares of two 64-bit values at once, while three
   busy int or pointer variables stay live across them. */
#include <stdio.h>

static long long table[16];

static long long mixed(int n, const int* p)
{
    long long a = 0x123456789ll, b = -7, total = 0;
    int i, k = 3, m = 1;
    for (i = 0; i < n; i++) {
        a = a * 3 + p[i & 7] + (long long)k * m;
        b = (b ^ a) - ((long long)i << 35) + (a >> (i & 31));
        if (a > b || (a ^ b) == (long long)k)
            total += a / (i + 1) - b % 1000003;
        else
            total -= (unsigned long long)b >> 7;
        table[i & 15] = a - b + table[(i + 5) & 15];
        k = k * 5 + i;
        m ^= k >> 3;
    }
    return total + a + b + k + m;
}

static unsigned long long walk(const unsigned char* s, int len, int step)
{
    unsigned long long h = 1469598103934665603ull;
    int i, j = 0, seen = 0;
    for (i = 0; i < len; i += step) {
        h = (h ^ s[i]) * 1099511628211ull;
        if (h < (unsigned long long)j * 0x10000000ull)
            seen++;
        j += s[i] + seen;
    }
    return h + (unsigned long long)j * seen;
}

static long long chain(int limit)
{
    long long best = 0;
    int s, at = 0, steps;
    for (s = 1; s < limit; s++) {
        long long v = s;
        steps = 0;
        while (v != 1) {
            v = (v & 1) ? 3 * v + 1 : v >> 1;
            steps++;
        }
        if (steps > best) {
            best = steps;
            at = s;
        }
    }
    return best * 100000 + at;
}

int main(void)
{
    static const int data[8] = {5, -3, 17, 2, -11, 8, 0, 13};
    static const unsigned char text[] = "register pairs and variables, side by side";
    printf("mixed %lld\n", mixed(40, data));
    long long t = 0;
    for (int i = 0; i < 16; i++)
        t ^= table[i] + i;
    printf("table %lld\n", t);
    printf("walk %llu %llu\n", walk(text, (int)sizeof text - 1, 1), walk(text, (int)sizeof text - 1, 3));
    printf("chain %lld\n", chain(3000));
    return 0;
}
