/* Elements of static arrays reached through an index register: the array's
   address is a constant displacement, so the element's address is the index
   alone plus that displacement. Loads of 64-bit elements whose index register
   is free for the loaded halves, element addresses passed and kept, stores,
   updates, neighbours by constant offsets, rows of a matrix, fields of
   structure elements and bytes indexed by a variable. */
#include <stdio.h>
#include <string.h>

static long long wide[8];
static unsigned long long uwide[8];
static double dv[8], dw[8];
static float fv[8];
static int iv[10];
static short sv[8];
static unsigned char bytes[16];
static char text[] = "indexed static text";
static int grid[4][5];
static struct item { char tag; int count; long long sum; double w; } items[6];
static const int weights[5] = {3, 1, 4, 1, 5};

static long long sum_at(const long long* p, int n)
{
    long long s = 0;
    for (int i = 0; i < n; i++)
        s += p[i];
    return s;
}

static int distance(const void* a, const void* b)
{
    return (int)((const char*)b - (const char*)a);
}

static long long pick(int i)
{
    return wide[i];
}

int main(void)
{
    for (int i = 0; i < 8; i++) {
        wide[i] = (long long)(i - 3) * 0x100000001ll;
        uwide[i] = 0xFFFFFFFF00000000ull >> i;
        dv[i] = i * 1.5;
        dw[i] = 8.0 - i;
        fv[i] = (float)i / 4.0f;
        sv[i] = (short)(i * -300);
    }
    for (int i = 0; i < 10; i++)
        iv[i] = i * i - 7;
    for (int i = 0; i < 16; i++)
        bytes[i] = (unsigned char)(i * 37);

    /* 64-bit elements: each half loaded by an index that must survive the first half. */
    long long t = 0;
    unsigned long long u = 0;
    for (int i = 0; i < 8; i++) {
        t += wide[i] ^ wide[7 - i];
        u = u * 3 + uwide[i];
        if (wide[i] == 0 || wide[i] < wide[(i + 1) & 7])
            t += pick(i);
    }
    printf("wide %lld %llu %lld\n", t, u, sum_at(&wide[2], 5));

    /* Element addresses as values: passed, compared, kept in a pointer. */
    int k = 3;
    long long* p = &wide[k];
    double* q = &dv[k + 1];
    printf("addresses %d %d %d %d %d\n", distance(&wide[0], &wide[k]), distance(&dv[k - 1], q),
           distance(items, &items[k]), p == wide + 3, &iv[k] + 2 == &iv[5]);
    *p += 100;
    q[1] = -q[-1];

    /* Neighbours by constant offsets, and updates in place. */
    int s = 0;
    for (int i = 1; i < 9; i++) {
        s += iv[i - 1] * iv[i + 1] - iv[i];
        iv[i] += i;
        sv[i & 7] -= (short)i;
    }
    printf("ints %d %d %d %d\n", s, iv[1], iv[8], sv[3]);

    /* Floating elements in expressions and stores. */
    double d = 0.0;
    float f = 0.0f;
    for (int i = 0; i < 7; i++) {
        d += dv[i] * dw[i + 1] - dv[i + 1] / (dw[i] + 1.0);
        dw[i] = dv[i] + dw[i];
        f += fv[i] * fv[7 - i];
    }
    printf("floating %.6f %.6f %.4f %.4f\n", d, dw[3], dv[5], (double)f);

    /* Rows of a matrix, fields of structure elements. */
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 5; j++)
            grid[i][j] = i * 10 + j * weights[j];
    int g = 0;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 5; j++)
            g += grid[i][j] * (j + 1) - grid[3 - i][4 - j];
    for (int i = 0; i < 6; i++) {
        items[i].tag = (char)('a' + i);
        items[i].count = i * 7;
        items[i].sum = (long long)i << 33;
        items[i].w = i / 8.0;
    }
    long long m = 0;
    for (int i = 0; i < 6; i++)
        m += items[i].sum / 2 + items[i].count + items[5 - i].tag + (long long)(items[i].w * 16);
    printf("grid %d items %lld %c\n", g, m, items[4].tag);

    /* Bytes indexed by a variable, read and written. */
    unsigned h = 0;
    for (int i = 0; i < (int)strlen(text); i++) {
        h = h * 31 + (unsigned char)text[i];
        if (text[i] == ' ')
            text[i] = '_';
        bytes[i & 15] ^= (unsigned char)text[i];
    }
    unsigned b = 0;
    for (int i = 0; i < 16; i++)
        b = b * 5 + bytes[i];
    printf("bytes %u %u %s\n", h, b, text);
    return 0;
}
