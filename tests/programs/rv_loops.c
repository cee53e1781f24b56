/* Locals and parameters in preserved registers: more busy variables than
   registers, loop counters of every integer width, doubles and floats in
   loops, in-place updates, and locals whose address is taken or that are
   parts of structures and arrays (which stay in memory). */
#include <stdio.h>
#include <string.h>

static int failures;

static void check(const char* what, long long got, long long want)
{
    if (got != want) {
        printf("FAIL %s: %lld, not %lld\n", what, got, want);
        failures++;
    }
}

/* Twelve integer locals, all busy inside one loop. */
static int many_ints(int n)
{
    int a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, h = 8, i, j = 9, k = 10, l = 11;
    for (i = 0; i < n; i++) {
        a += b; b ^= c; c += d * 2; d -= e; e += f & 7; f = f * 3 + 1;
        g += h >> 1; h = h + i; j = j * 5 % 1009; k -= j; l += a - k;
    }
    return a + b + c + d + e + f + g + h + j + k + l;
}

/* Fourteen double locals: more than the ten preserved xmm registers. */
static double many_doubles(int n)
{
    double a = 1.5, b = 2.25, c = 0.5, d = 4.0, e = 0.125, f = 3.0, g = 1.0;
    double h = 2.0, i2 = 0.25, j = 8.0, k = 0.75, l = 1.25, m = 0.0, s = 0.0;
    int i;
    for (i = 0; i < n; i++) {
        a += b * 0.5; b -= c; c *= 1.5; d /= 2.0; e += f; f -= g * 0.25;
        g += h; h *= 0.5; i2 += j; j -= k; k += l; l *= 1.0625; m += a - b;
        s += a + b + c + d + e + f + g + h + i2 + j + k + l + m;
    }
    return s;
}

static float float_loop(int n)
{
    float x = 0.5f, y = 1.0f;
    int i;
    for (i = 0; i < n; i++) {
        x += 0.25f;
        y *= 1.5f;
        y -= x;
    }
    return x + y;
}

/* Counters of 8, 16, 32 and 64 bits, signed and unsigned, stepped in place. */
static void widths(void)
{
    signed char sc = 0;
    unsigned char uc = 250;
    short ss = -3;
    unsigned short us = 65530;
    int si = 0;
    unsigned ui = 4000000000u;
    long long sl = -5;
    unsigned long long ul = 0xFFFFFFFFFFFFFFF0ull;
    int i;
    for (i = 0; i < 300; i++) {
        sc++; uc++; ss -= 2; us += 3; si += 1000; ui += 1000000; sl -= 7; ul++;
    }
    check("char", sc, (signed char)300);
    check("uchar", uc, (unsigned char)(250 + 300));
    check("short", ss, -603);
    check("ushort", us, (unsigned short)(65530 + 900));
    check("int", si, 300000);
    check("uint", ui, (unsigned)(4000000000u + 300000000u));
    check("llong", sl, -2105);
    check("ullong", (long long)(ul >> 4), (long long)((0xFFFFFFFFFFFFFFF0ull + 300) >> 4));
    for (i = 0; i < 5; i++) {
        sc--; uc--; ss += 1; us -= 1; si -= 1; ui -= 1; sl += 1; ul--;
    }
    check("char down", sc, (signed char)295);
    check("uchar down", uc, (unsigned char)(250 + 295));
    check("ullong down", (long long)ul, (long long)(0xFFFFFFFFFFFFFFF0ull + 295));
}

/* Updates with every operation and constants of every size. */
static void updates(void)
{
    int x = 100, y;
    long long q = 1;
    unsigned u = 0xF0F0F0F0u;
    int sh = -64;
    int i;
    for (i = 0; i < 3; i++) {
        x += 0; x += 1; x += 200; x -= 1; x -= 70000; x += 70000;
        q += 0x100000000ll; q -= 5; q *= 3;
        u &= 0xFFFF00FFu; u |= 0x100; u ^= 0x11;
        sh >>= 1;
    }
    y = x;
    x = 0;
    check("x", y, 100 + 3 * 200);
    check("x zero", x, 0);
    check("q", q, ((((1 + 0x100000000ll - 5) * 3 + 0x100000000ll - 5) * 3 + 0x100000000ll - 5) * 3));
    check("u", u, 0xF0F001E1ll);
    check("shift", sh, -8);
    {
        int v = 5, n = 3;
        unsigned w = 0x80000000u;
        long long z = 1;
        for (i = 0; i < 4; i++) {
            v <<= n; v >>= 2; w >>= n; z <<= 10;
        }
        check("v", v, 5 << 4);
        check("w", (long long)w, 0x80000000u >> 12);
        check("z", z, 1ll << 40);
    }
}

/* Address-taken locals and structure members beside register variables. */
struct Pair { int a, b; };

static void bump(int* p) { *p += 10; }

static int mixed(int n)
{
    int counter = 0, taken = 0, i;
    struct Pair pr = {1, 2};
    int arr[4] = {0, 0, 0, 0};
    for (i = 0; i < n; i++) {
        counter++;
        bump(&taken);
        pr.a += i;
        pr.b = pr.a * 2;
        arr[i & 3] += counter;
    }
    {
        struct Pair copy = pr;
        return counter + taken + copy.a + copy.b + arr[0] + arr[1] + arr[2] + arr[3];
    }
}

/* Members and elements written through the initialiser and read back as a
   whole: their memory is the object's. */
struct Triple { int a, b, c; };
union Bits { int i; unsigned char bytes[4]; };

static int whole(struct Triple t) { return t.a * 100 + t.b * 10 + t.c; }

static int aggregates(int n)
{
    struct Triple t = {1, 2, 3};
    int arr[3] = {4, 5, 6};
    int copy[3];
    union Bits u;
    int i, s = 0;
    for (i = 0; i < n; i++) {
        t.c += i;
        arr[2] += t.c;
        s += whole(t);
    }
    memcpy(copy, arr, sizeof arr);
    u.i = 0x01020304;
    u.bytes[0] = 9;
    return s + copy[0] + copy[1] + copy[2] + u.i;
}

/* A variable assigned and used in the same expression. */
static int chained(int n)
{
    int a, b, c = 0, i;
    for (i = 0; i < n; i++) {
        a = b = i * 3;
        c += a + b;
        if ((a = c % 7) == 3)
            c += 100;
        c += a;
    }
    return c;
}

/* Pointer variables stepping through arrays. */
static long long walk(const int* p, int n)
{
    const int* end = p + n;
    long long s = 0;
    while (p < end) {
        s += *p++;
        s *= 3;
    }
    return s;
}

static unsigned hash(const char* s)
{
    unsigned h = 5381;
    unsigned char c;
    while ((c = (unsigned char)*s++) != 0)
        h = h * 33 + c;
    return h;
}

int main(void)
{
    int data[50], i;
    for (i = 0; i < 50; i++)
        data[i] = i * i - 20;
    printf("%d\n", many_ints(1000));
    printf("%.6f\n", many_doubles(30));
    printf("%.4f\n", (double)float_loop(10));
    widths();
    updates();
    printf("%d\n", mixed(37));
    printf("%d\n", chained(50));
    printf("%d\n", aggregates(9));
    printf("%lld\n", walk(data, 20));
    printf("%u\n", hash("preserved registers"));
    printf("%s\n", failures ? "failed" : "all passed");
    return 0;
}
