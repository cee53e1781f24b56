/*
 * Passes, returns and assigns structs of 1 to 100 bytes by value and prints fields of the copies,
 * so a copy that loses bytes can show in the output. The main function fills the sources first,
 * assigns them, then hands some to helpers that reduce them to one number.
 */
#include <stdio.h>
#include <string.h>

struct S1 { char a; };
struct S3 { char a[3]; };
struct S8 { int a, b; };
struct S12 { int a, b, c; };
struct S47 { char a[47]; };
struct S48 { char a[48]; };
struct S100 { char a[100]; };
struct Mixed { char c; short s; int i; long long q; char tail[5]; };

long long sum8(struct S8 s) { return s.a * 10 + s.b; }
long long sum12(struct S12 s, int k, struct S8 t) { return (s.a + s.b + s.c) * k + t.a - t.b; }
int sum100(struct S100 s) { int i, r = 0; for (i = 0; i < 100; i++) r += s.a[i]; return r; }
struct S12 make12(int x) { struct S12 s; s.a = x; s.b = x * 2; s.c = x * 3; return s; }
/* The first and last bytes of h and i enter the sum, so a struct argument cut short at its end
   would change the result. */
int args10(int a, struct S8 b, int c, struct S12 d, int e, struct S1 f, int g, struct S3 h, struct S47 i, int j)
{
    return a + b.a + b.b + c + d.a + d.b + d.c + e + f.a + g + h.a[0] + h.a[2] + i.a[0] + i.a[46] + j;
}

int main()
{
    struct S100 big, copy;
    struct S47 m47, c47;
    struct S48 m48, c48;
    struct S8 e8 = {3, 4};
    struct S12 e12 = {1, 2, 3};
    struct S1 one = {9};
    struct S3 three = {{1, 2, 3}};
    struct Mixed mx, my;
    int i;
    /* Nothing writes to these after the fill, so a changed end byte in the last printf means
       something ran over them. */
    char guard1[8], guard2[8];
    memset(guard1, 0x55, 8);
    memset(guard2, 0x55, 8);
    for (i = 0; i < 100; i++) big.a[i] = (char)i;
    for (i = 0; i < 47; i++) m47.a[i] = (char)(i * 3);
    for (i = 0; i < 48; i++) m48.a[i] = (char)(i * 5);
    copy = big;
    c47 = m47;
    c48 = m48;
    /* Where char is signed, 46 * 3 = 138 prints as -118 and 47 * 5 = 235 as -21. */
    printf("%d %d %d %d\n", copy.a[0], copy.a[99], c47.a[46], c48.a[47]);
    printf("%d %d\n", memcmp(&copy, &big, 100), memcmp(&c47, &m47, 47));
    mx.c = 1; mx.s = 2; mx.i = 3; mx.q = 4; mx.tail[4] = 5;
    my = mx;
    printf("%d %d %d %lld %d %d\n", my.c, my.s, my.i, my.q, my.tail[4], (int)sizeof(struct Mixed));
    printf("%lld %lld %d\n", sum8(e8), sum12(e12, 10, e8), sum100(big));
    printf("%d\n", make12(7).c);
    printf("%d\n", args10(1, e8, 2, e12, 3, one, 4, three, m47, 5));
    printf("%d %d\n", guard1[0] == 0x55 && guard1[7] == 0x55, guard2[0] == 0x55 && guard2[7] == 0x55);
    return 0;
}
