/* 64-bit multiplications and shifts at their edges: counts of 0, 1, 31, 32,
   33 and 63, constant and variable, signed and unsigned, of values in
   locals, statics, pointers and computed pairs; products that wrap, and
   operands whose halves are 0 or all ones. Then and-masks that clear one
   half, tested against zero as branches and as values. */
#include <stdio.h>

static const unsigned long long values[] = {
    0, 1, 2, 0x7FFFFFFFull, 0x80000000ull, 0xFFFFFFFFull, 0x100000000ull, 0x123456789ABCDEFull,
    0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFF00000000ull, 0xFFFFFFFFFFFFFFFFull,
    0xFFFFFFFEull, 0xDEADBEEFCAFEBABEull,
};
enum { NV = sizeof values / sizeof values[0] };
static const int counts[] = {0, 1, 31, 32, 33, 63};
enum { NC = sizeof counts / sizeof counts[0] };

static unsigned long long stat_u;
static long long stat_s;
static volatile int vcount;

static void shifts_by_constant(unsigned long long u, long long s)
{
    printf(" shl %llx %llx %llx %llx %llx %llx\n", u << 0, u << 1, u << 31, u << 32, u << 33, u << 63);
    printf(" shr %llx %llx %llx %llx %llx %llx\n", u >> 0, u >> 1, u >> 31, u >> 32, u >> 33, u >> 63);
    printf(" sar %llx %llx %llx %llx %llx %llx\n", (unsigned long long)(s >> 0), (unsigned long long)(s >> 1),
           (unsigned long long)(s >> 31), (unsigned long long)(s >> 32), (unsigned long long)(s >> 33),
           (unsigned long long)(s >> 63));
}

static void shifts_by_variable(const unsigned long long* pu, const long long* ps)
{
    printf(" var");
    for (int k = 0; k < NC; k++) {
        vcount = counts[k];
        int c = vcount;
        unsigned long long a = *pu << c, b = *pu >> c, d = (unsigned long long)(*ps >> c);
        stat_u = *pu;
        stat_s = *ps;
        unsigned long long e = stat_u << vcount, f = stat_u >> vcount;
        long long g = stat_s >> vcount;
        printf(" %llx/%llx/%llx%s", a, b, d, e == a && f == b && (unsigned long long)g == d ? "" : "!");
    }
    printf("\n");
}

static void products(unsigned long long u, unsigned long long w)
{
    long long s = (long long)u, t = (long long)w;
    unsigned long long p = u * w, q = (unsigned long long)(s * 1) * (unsigned long long)t;
    stat_u = w;
    unsigned long long r = u * stat_u;
    printf(" mul %llx %llx %llx %llx %llx %llx\n", p, q, r, u * 3, u * 0xFFFFFFFFull, u * 0x100000001ull);
}

/* The masks keep one half and clear the other: the cleared half is known to
   be 0 without reading it, and the tests against 0 take the flags of the
   kept half. */
static int mask_tests(long long v, const long long* pv)
{
    int bits = 0;
    long long local = v;
    if ((local & 1) != 0)
        bits |= 1;
    if (!(local & 0x80000000ll))
        bits |= 2;
    if ((*pv & 0xFFFFFFFFll) == 0)
        bits |= 4;
    if ((*pv & 0x7FFFFFFF00000000ll) != 0)
        bits |= 8;
    if (((v + 1) & 0xFF) == 0)
        bits |= 16;
    if (((v << 1) & 0xFFFFFFFF00000000ll) == 0)
        bits |= 32;
    if ((v & 0) == 0)
        bits |= 64;
    int a = (local & 2) != 0, b = (*pv & 0x100000000ll) == 0, c = ((v - 1) & 0xFFFF0000ll) != 0;
    return bits | a << 7 | b << 8 | c << 9;
}

int main(void)
{
    for (int i = 0; i < NV; i++) {
        unsigned long long u = values[i];
        long long s = (long long)u;
        printf("%d:\n", i);
        shifts_by_constant(u, s);
        shifts_by_variable(&u, &s);
        products(u, values[(i + 5) % NV]);
        products(u, u);
        printf(" masks %d\n", mask_tests(s, &s));
    }
    /* A Collatz-like walk: multiply, add and shift in one loop. */
    long long steps = 0, v = 27;
    while (v != 1) {
        v = (v & 1) ? 3 * v + 1 : v >> 1;
        steps++;
    }
    printf("collatz %lld\n", steps);
    return 0;
}
