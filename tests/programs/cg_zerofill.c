/*
 * Zero-initialises arrays of many sizes and a struct, then scans their bytes for anything left
 * nonzero.
 */
#include <stdio.h>

/* Returns the 1-based position of the first nonzero byte, so 0 means all are zero. */
int check(const unsigned char* p, int n)
{
    int i;
    for (i = 0; i < n; i++)
        if (p[i]) return i + 1;
    return 0;
}

/* The zeroed array is copied between two guard fields; size 8 prints 8:011 when all holds. */
#define FILL(N) { struct { unsigned char before[8]; unsigned char z[N]; unsigned char after[8]; } b; \
    int k; for (k = 0; k < 8; k++) b.before[k] = b.after[k] = 0xA5; \
    { unsigned char z[N] = {0}; int j; for (j = 0; j < N; j++) b.z[j] = z[j]; } \
    printf("%d:%d%d%d ", N, check(b.z, N), b.before[7] == 0xA5, b.after[0] == 0xA5); }

int main()
{
    FILL(1) FILL(2) FILL(3) FILL(4) FILL(5) FILL(6) FILL(7) FILL(8) FILL(9) FILL(10)
    FILL(11) FILL(12) FILL(13) FILL(15) FILL(16) FILL(17) FILL(24) FILL(31) FILL(32) FILL(33)
    FILL(47) FILL(48) FILL(63) FILL(64) FILL(99) FILL(100)
    printf("\n");
    {
        struct P { int a; char b[21]; long long c; } p = {0};
        printf("%d %d %lld %d\n", p.a, p.b[20], p.c, check((const unsigned char*)&p, (int)sizeof p));
    }
    return 0;
}
