/* Byte-wide operations whose other operand is an int held in a register
   variable (ebx, esi or edi in 32-bit code, of which only ebx has a byte
   form): compound assignment, plain assignment and comparison of chars in
   locals, through pointers, in arrays, struct members and static data, with
   the int as a parameter, a local, or a loaded byte in a busy register. */
#include <stdio.h>
#include <string.h>

#include "check.h"

struct bytes {
    char c;
    unsigned char uc;
    signed char sc;
    short s;
};

static char g_c = 100;
static unsigned char g_uc = 200;
static struct bytes g_b = {10, 250, -100, 1000};

/* Every update operator on each byte type, by a parameter. */
static void locals_by_param(int k, int m)
{
    char c = 100;
    unsigned char uc = 200;
    signed char sc = -100;
    short s = -300;
    c += k; uc += k; sc += k; s += k;
    printf("+= %d %d %d %d\n", c, uc, sc, s);
    c -= m; uc -= m; sc -= m; s -= m;
    printf("-= %d %d %d %d\n", c, uc, sc, s);
    c &= m; uc &= k; sc &= m; s &= k;
    printf("&= %d %d %d %d\n", c, uc, sc, s);
    c |= k; uc |= m; sc |= k; s |= m;
    printf("|= %d %d %d %d\n", c, uc, sc, s);
    c ^= m; uc ^= k; sc ^= m; s ^= k;
    printf("^= %d %d %d %d\n", c, uc, sc, s);
    c = k; uc = m; sc = k + m; s = m;
    printf("= %d %d %d %d\n", c, uc, sc, s);
    c <<= k; uc >>= k; sc *= m; s /= k;
    printf("<<= %d %d %d %d\n", c, uc, sc, s);
    printf("%d %d %d %d\n", k, m, k + m, k * m);
}

/* The same through pointers and in arrays indexed by a register variable. */
static void through_pointers(char* pc, unsigned char* pu, int k, int m)
{
    int i;
    *pc += k; *pu += k;
    *pc -= m; *pu -= m;
    *pc ^= k; *pu ^= m;
    *pc |= m; *pu &= k;
    for (i = 0; i < 4; i++) {
        pc[i + 1] += k + i;
        pu[i + 1] -= m + i;
        pc[i + 1] ^= i;
        pu[i + 1] |= i;
    }
    printf("ptr %d %d %d %d\n", pc[0], pu[0], k, m);
    for (i = 0; i < 5; i++)
        printf(" [%d] %d %d\n", i, pc[i], pu[i]);
}

/* Struct members and static data updated by a local int. */
static void members_and_statics(int n)
{
    struct bytes b = {-5, 5, 50, -5};
    struct bytes* p = &b;
    int k = n * 3, m = n + 7, i;
    for (i = 0; i < n; i++) {
        b.c += k; b.uc -= m; b.sc ^= k; b.s += m;
        p->c |= i; p->uc &= m + 0x70;
        g_c += k; g_uc -= m; g_b.c ^= m; g_b.uc += k; g_b.sc -= k;
    }
    printf("mem %d %d %d %d\n", b.c, b.uc, b.sc, b.s);
    printf("stat %d %d %d %d %d %d\n", g_c, g_uc, g_b.c, g_b.uc, g_b.sc, g_b.s);
    printf("%d %d\n", k, m);
}

/* Comparisons of bytes against register ints, and stores of them. */
static int compares(const char* s, int lo, int hi)
{
    int count = 0, i;
    char last = 0;
    unsigned char top = 0;
    for (i = 0; s[i]; i++) {
        if (s[i] >= lo && s[i] <= hi)
            count++;
        if ((unsigned char)s[i] == (unsigned char)hi)
            count += 100;
        if (s[i] != lo)
            last = (char)(s[i] + lo - hi);
        if ((unsigned char)s[i] > top)
            top = (unsigned char)s[i];
    }
    printf("cmp %d %d %d %d %d\n", count, last, top, lo, hi);
    return count;
}

/* Many values alive at once, so that loaded bytes land in every register. */
static int pressure(const unsigned char* a, const unsigned char* b, int n, int k)
{
    unsigned char out[8] = {0};
    int i, sum = 0;
    for (i = 0; i < n; i++) {
        unsigned char x = a[i], y = b[i];
        out[i & 7] = (unsigned char)(a[i] + b[n - 1 - i] + k);
        out[(i + 1) & 7] ^= (unsigned char)(x * y + a[(i + 2) % n] - b[(i + 3) % n] + (x ^ k));
        sum += out[i & 7] + out[(i + 1) & 7] + (a[i] < b[i]) + (a[(i + 1) % n] == b[(i + 4) % n]);
    }
    printf("press %d %d %d %d\n", sum, out[0], out[1], k);
    return sum;
}

/* Byte updates by an int whose low byte matters alone (sign and carry). */
static void low_byte_only(int k)
{
    static const int deltas[] = {1, 127, 128, 255, 256, 257, -1, -128, -129, 0x12345678};
    int i;
    for (i = 0; i < (int)(sizeof deltas / sizeof deltas[0]); i++) {
        int d = deltas[i] + k;
        char c = 100;
        unsigned char uc = 100;
        c += d; uc -= d;
        CHECK(c == (char)(100 + d));
        CHECK(uc == (unsigned char)(100 - d));
        c = (char)d; uc ^= d;
        CHECK(c == (char)d);
        CHECK(uc == (unsigned char)((unsigned char)(100 - d) ^ d));
    }
}

int main(void)
{
    char cs[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char us[8] = {250, 251, 252, 253, 254, 255, 0, 1};
    unsigned char a[10], b[10];
    int i;
    locals_by_param(3, 9);
    locals_by_param(-40, 300);
    through_pointers(cs, us, 3, 7);
    through_pointers(cs + 1, us + 1, -100, 200);
    members_and_statics(5);
    compares("Hello, byte world", 'a', 'o');
    compares("ZZZ", 'Z', 'Z');
    for (i = 0; i < 10; i++) {
        a[i] = (unsigned char)(i * 37 + 11);
        b[i] = (unsigned char)(i * 91 + 200);
    }
    pressure(a, b, 10, 5);
    pressure(b, a, 10, -77);
    low_byte_only(0);
    low_byte_only(1000);
    printf("failures %d\n", failures);
    return 0;
}
