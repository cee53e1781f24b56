/*
 * Fills one heap block bytewise, then reads and writes it through pointers of several widths and
 * prints pointer sums, differences and comparisons.
 */
#include <stdio.h>
#include <stdlib.h>

long long walk(long long* p, int n)
{
    long long s = 0;
    long long* end = p + n;
    while (p < end) {
        s += *p;
        p++;
    }
    return s;
}

int distance(int* a, int* b) { return b - a; }

int main()
{
    char* c = malloc(64);
    char* t;
    void* v = c;
    short* s;
    int* w;
    long long* q;
    int i;
    for (i = 0; i < 64; i++)
        *(c + i) = i * 3;
    s = v;
    w = v;
    q = v;
    printf("%d %d %d\n", *(c + 10), *(c + 63), *(c + 7) + *(c + 8));
    printf("%d %d\n", *(s + 3), *(s + 31));
    printf("%d %d\n", *(w + 1), *(w + 15));
    printf("%lld %lld\n", *(q + 2), walk(q, 8));
    v = w + 3;
    t = v;
    /* Differences count elements, so w + 3 lies 12 chars past c. */
    printf("%d %d %d\n", distance(w, w + 9), t - c, w + 4 > w + 3);
    *(w + 2) = 0x01020304;
    /* With the low byte first, these are 4, 1 and 0x0304 = 772. */
    printf("%d %d %d\n", *(c + 8), *(c + 11), *(s + 4));
    q = q + 7;
    q = q - 3;
    v = c;
    {
        long long* base = v;
        int d = q - base;
        printf("%d\n", d);
    }
    free(c);
    return 0;
}
