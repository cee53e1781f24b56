/* 64-bit values copied from memory to memory and read again at once: from
   locals, statics, array elements and through pointers, into themselves and
   into places that overlap their source, in chains of assignments whose
   value is used, and with the copied dwords read back one by one. */
#include <stdio.h>
#include <string.h>

struct Pair {
    long long a, b;
    int tag;
};

static long long sa, sb;
static unsigned long long table[8];

static unsigned long long mix(unsigned long long v, unsigned long long w)
{
    return v * 31 + (w ^ (w >> 7));
}

static unsigned long long copies(long long x, const long long* p, int i)
{
    long long y, z, w;
    unsigned long long h = 0;
    y = x;
    h = mix(h, (unsigned long long)y);
    z = *p;
    h = mix(h, (unsigned long long)(z + y));
    sa = z;
    sb = sa;
    h = mix(h, (unsigned long long)(sa - sb + sb));
    w = y = z = sa;  /* a chain: each copy's value is the next one's source */
    h = mix(h, (unsigned long long)(w + y + z));
    table[i] = table[(i + 3) & 7];
    table[(i + 1) & 7] = table[i];
    h = mix(h, table[i] ^ table[(i + 1) & 7]);
    y = y;
    h = mix(h, (unsigned long long)y);
    /* Compares of a value just copied, against constants and other values. */
    y = *p;
    if (y == 1)
        h += 1;
    if (y < 0x100000000ll)
        h += 2;
    sa = x;
    if (sa != -1 && sa > y)
        h += 4;
    z = sa;
    if ((unsigned long long)z >= (unsigned long long)y)
        h += 8;
    h += (z == sa) * 16 + (y <= 0) * 32;
    return h;
}

static unsigned long long through_pointers(struct Pair* s, struct Pair* t, long long* q)
{
    unsigned long long h = 0;
    s->a = t->b;
    h = mix(h, (unsigned long long)s->a);
    t->a = s->a;
    s->b = *q;
    h = mix(h, (unsigned long long)(t->a + s->b));
    *q = s->b + 1;
    s->a = *q;  /* q may point into s */
    h = mix(h, (unsigned long long)s->a);
    unsigned int lo, hi;
    memcpy(&lo, &s->a, 4);
    memcpy(&hi, (char*)&s->a + 4, 4);
    h = mix(h, ((unsigned long long)hi << 32) | lo);
    return h;
}

int main(void)
{
    static const long long values[] = {
        0, 1, -1, 0x100000000ll, 0x7FFFFFFFFFFFFFFFll, (long long)0x8000000000000001ull, 0xFFFFFFFFll,
        0x123456789ll,
    };
    enum { N = sizeof values / sizeof values[0] };
    for (int k = 0; k < N; k++)
        table[k] = (unsigned long long)values[(k * 5) % N] * 0x9E3779B97F4A7C15ull;
    for (int k = 0; k < N; k++) {
        long long v = values[k], other = values[(k + 1) % N];
        struct Pair s = {v, other, k}, t = {other, v, -k};
        long long q = v ^ other;
        printf("%d: %llx", k, copies(v, &other, k));
        printf(" %llx", through_pointers(&s, &t, &q));
        printf(" %llx", through_pointers(&s, &s, &s.b));
        printf(" %llx %llx %d\n", (unsigned long long)s.a, (unsigned long long)s.b, s.tag);
    }
    return 0;
}
