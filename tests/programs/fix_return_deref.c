/* Structures of 9 to 32 bytes returned through a pointer: *p, p[i], p->member and a global. */
#include "check.h"
#include <string.h>

struct S12 { int a[3]; };
struct S16 { long long a, b; };
struct S20 { int a[5]; };
/* The int is followed by 4 bytes of padding where long long is 8-byte aligned, and l comes after
   that gap. */
struct S24 { double d; int i; long long l; };
struct S9 { char c[9]; };
struct S32 { short s[16]; };
struct Outer { int tag; struct S20 in; struct S12 rows[2]; };

static struct S12 g12 = { { 1, 2, 3 } };
static struct Outer g_outer = { 7, { { 10, 11, 12, 13, 14 } }, { { { 20, 21, 22 } }, { { 30, 31, 32 } } } };

static struct S12 r12(struct S12 *p) { return *p; }
static struct S16 r16(const struct S16 *p) { return *p; }
/* Indexing steps by whole structures, so i = 1 starts 20 bytes past p. */
static struct S20 r20(struct S20 *p, int i) { return p[i]; }
static struct S24 r24(struct S24 *p) { return *p; }
static struct S9 r9(struct S9 *p) { return *p; }
static struct S32 r32(struct S32 *p) { return *p; }
static struct S20 member_in(struct Outer *o) { return o->in; }
static struct S12 member_row(struct Outer *o, int i) { return o->rows[i]; }
static struct S12 global12(void) { struct S12 *p = &g12; return *p; }
/* Doubles i in its own copy, so *p is left alone: s24.i stays 11 while the result holds 22. */
static struct S24 twice(struct S24 *p) { struct S24 t = r24(p); t.i *= 2; return t; }

int main(void)
{
    struct S16 s16 = { 0x123456789LL, -5 };
    struct S20 a20[2] = { { { 1, 2, 3, 4, 5 } }, { { 6, 7, 8, 9, 10 } } };
    struct S24 s24 = { 1.5, 11, 0x7000000000000001LL };
    struct S9 s9 = { { 1, 2, 3, 4, 5, 6, 7, 8, 9 } };
    struct S32 s32;
    int i, ok = 1;
    /* Fills in the distinct values -20, -17, up to 25, so an element that is lost or shifted in
       the copy fails the comparison below. */
    for (i = 0; i < 16; i++)
        s32.s[i] = (short)(i * 3 - 20);

    struct S12 x = r12(&g12);
    CHECK(x.a[0] == 1 && x.a[1] == 2 && x.a[2] == 3);
    struct S16 y = r16(&s16);
    CHECK(y.a == 0x123456789LL && y.b == -5);
    struct S20 z = r20(a20, 1);
    CHECK(z.a[0] == 6 && z.a[4] == 10);
    struct S24 w = r24(&s24);
    /* The double is compared byte by byte, which demands an exact copy of its bits and not just an
       equal value. */
    CHECK(memcmp(&w.d, &s24.d, sizeof w.d) == 0 && w.i == 11 && w.l == 0x7000000000000001LL);
    struct S9 n = r9(&s9);
    CHECK(n.c[0] == 1 && n.c[8] == 9);
    struct S32 t = r32(&s32);
    for (i = 0; i < 16; i++)
        ok &= t.s[i] == s32.s[i];
    CHECK(ok);
    /* Reads a member straight from the returned temporary; in starts after tag, so a wrong offset
       would not give 13. */
    CHECK(member_in(&g_outer).a[3] == 13);
    CHECK(member_row(&g_outer, 1).a[2] == 32 && member_row(&g_outer, 0).a[0] == 20);
    CHECK(global12().a[2] == 3);
    CHECK(twice(&s24).i == 22 && twice(&s24).l == s24.l);
    /* Three returned structures of 20, 12 and 24 bytes feed one expression, so no result may
       overwrite another before it is read. The sum is 15. */
    CHECK(r20(a20, 0).a[1] + r12(&x).a[1] + r24(&w).i == 2 + 2 + 11);
    printf("return through pointers: %d failures\n", failures);
    return 0;
}
