/* 64-bit values tested against zero, as branches and as 0/1 values: values
   whose low half alone, high half alone, both or neither are zero, taken from
   locals, statics, pointers, indexed elements and computed pairs. */
#include <stdio.h>

static long long statics[6];
static unsigned long long ustatic;

static int branch_tests(long long v, const long long* p, int i)
{
    int bits = 0;
    long long local = v;
    if (local == 0)
        bits |= 1;
    if (local != 0)
        bits |= 2;
    if (*p == 0)
        bits |= 4;
    if (statics[i] != 0)
        bits |= 8;
    if ((v & 0xFFFFFFFF00000000ll) == 0)
        bits |= 16;
    if ((v | 1) != 0)
        bits |= 32;
    if (!(v >> 32))
        bits |= 64;
    if (v + 0 != 0 && ustatic == 0)
        bits |= 128;
    return bits;
}

static int value_tests(long long v, unsigned long long u)
{
    int a = v == 0, b = v != 0, c = (v ^ (long long)u) == 0, d = (u - 1) != 0;
    int e = !v + !u * 2;
    return a | b << 1 | c << 2 | d << 3 | e << 4;
}

int main(void)
{
    static const long long cases[] = {
        0, 1, -1, 0x100000000ll, 0xFFFFFFFFll, (long long)0x8000000000000000ull, 0x7FFFFFFF00000000ll, 2,
    };
    int n = (int)(sizeof cases / sizeof cases[0]);
    for (int k = 0; k < n; k++) {
        long long v = cases[k];
        statics[k % 6] = v;
        ustatic = (unsigned long long)(v >> 16);
        long long copy = v;
        printf("%d: %d %d", k, branch_tests(v, &copy, k % 6), value_tests(v, (unsigned long long)v << 1));
        int loops = 0;
        for (long long w = v; w != 0 && loops < 70; w = (long long)((unsigned long long)w >> 1))
            loops++;
        printf(" %d\n", loops);
    }
    return 0;
}
