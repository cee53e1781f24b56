/*
 * Exercises structures, unions, bit-fields and compound literals, comparing results with expected
 * values. The helpers take and return structures of several sizes by value, and main calls them
 * with objects it has just filled in. Failed comparisons go through check_value, which prints the
 * source line and raises the count held in main. Steps in main build on one another: p, copy and
 * the bit-fields keep their values from check to check, so reordering them changes what later ones
 * must expect.
 */
#include <stdio.h>

#ifdef __GNUC__
/* GNU compilers spell the operator _Alignof; elsewhere _alignof is used as it stands. */
#define _alignof _Alignof
#endif

/* Needs a local int named failures in the calling function. Both values are cast to long long, so
   integers of different types compare in one width, and a floating value would lose its fraction. */
#define CHECK(expect, got) check_value(&failures, __LINE__, (long long)(expect), (long long)(got))

void check_value(int* failures, int line, long long expect, long long got)
{
    if (expect != got) {
        printf("line %d: expected %lld, got %lld\n", line, expect, got);
        (*failures)++;
    }
}

struct Point { int x; int y; };
struct Mixed { char c; double d; short s; };
struct Nest { struct Point a; struct Point b[3]; long long tag; };
union Word { unsigned u; unsigned char bytes[4]; short halves[2]; };
struct Bits { unsigned low : 3; int mid : 5; unsigned char top : 2; unsigned wide : 20; };
struct Tiny { char c; };
struct Pair16 { short a; };
struct Three { char a, b, c; };
struct Large { int a, b, c; long long d; };

int tiny(struct Tiny t) { return t.c; }
int pair16(struct Pair16 p) { return p.a; }
int three(struct Three t) { return t.a * 100 + t.b * 10 + t.c; }
long long large(int k, struct Large l, int m) { return k * 1000 + l.a + l.b + l.c + l.d + m; }
int point_sum(struct Point p) { return p.x + p.y; }
struct Point make_point(int x, int y)
{
    struct Point p;
    p.x = x;
    p.y = y;
    return p;
}
struct Large make_large(int k)
{
    struct Large l;
    l.a = k;
    l.b = k * 2;
    l.c = k * 3;
    /* The cast comes first because shifting a 32-bit int by 36 is undefined. */
    l.d = (long long)k << 36;
    return l;
}
double mixed12(int a, double b, struct Point c, float d, char* e, long long f, struct Large g, short h,
               float i, struct Tiny j, double k, unsigned l)
{
    return a + b + c.x + c.y + d + e[1] + f + g.a + g.d + h + i + j.c + k + l;
}

int first_third(int* a) { return a[0] + a[2]; }
int norm1(struct Point* p) { return (p->x < 0 ? -p->x : p->x) + (p->y < 0 ? -p->y : p->y); }

int main()
{
    int failures = 0;
    struct Point p;
    p.x = 3;
    p.y = -4;
    struct Point* pp = &p;
    CHECK(3, p.x);
    CHECK(-4, pp->y);
    CHECK(7, norm1(&p));
    CHECK(-1, point_sum(p));
    pp->x += 10;
    pp->y *= 2;
    CHECK(13, p.x);
    CHECK(-8, p.y);
    CHECK(14, ++pp->x);
    CHECK(14, pp->x++);
    CHECK(15, p.x);

    /* Layout: sizes and alignments as the target lays them out. */
    CHECK(8, sizeof(struct Point));
    /* c sits at 0, d at 8 and s at 16, and the end is padded from 18 to 24 to keep d aligned in
       arrays. */
    CHECK(24, sizeof(struct Mixed));
    CHECK(8, _alignof(struct Mixed));
    CHECK(40, sizeof(struct Nest));
    CHECK(4, sizeof(union Word));
    CHECK(1, sizeof(struct Tiny));
    CHECK(3, sizeof(struct Three));

    /* Nested members and arrays of structures. */
    struct Nest n;
    n.a.x = 1;
    n.a.y = 2;
    int i;
    for (i = 0; i < 3; i++) {
        n.b[i].x = i * 10;
        n.b[i].y = i * 10 + 1;
    }
    n.tag = 1LL << 33;
    CHECK(21, n.b[2].y);
    struct Nest* np = &n;
    CHECK(10, np->b[1].x);
    CHECK(11, (np->b + 1)->y);
    CHECK(1LL << 33, np->tag);
    struct Point* q = n.b;
    CHECK(20, q[2].x);
    CHECK(2, &n.b[2] - &n.b[0]);

    /* A union's members share their bytes. */
    union Word w;
    /* The expected bytes assume a little-endian target: bytes[0] is the low 0x44 and halves[1] is
       the high 0x1122. */
    w.u = 0x11223344u;
    CHECK(0x44, w.bytes[0]);
    CHECK(0x11, w.bytes[3]);
    CHECK(0x1122, w.halves[1]);
    w.bytes[1] = 0xFF;
    CHECK(0x1122FF44u, w.u);

    /* Bit-fields: read and written within their declared widths. */
    struct Bits b;
    /* low holds 0 to 7, mid -16 to 15, top 0 to 3 and wide 0 to 1048575. */
    b.low = 5;
    b.mid = -3;
    b.top = 3;
    b.wide = 1000000;
    CHECK(5, b.low);
    CHECK(-3, b.mid);
    CHECK(3, b.top);
    CHECK(1000000, b.wide);
    b.low = 9;
    b.mid = 15;
    /* The sum 16 is computed as int, then stored in five signed bits as -16. */
    b.mid = b.mid + 1;
    CHECK(1, b.low);
    CHECK(-16, b.mid);
    CHECK(3, b.top);
    b.top = b.top - 1;
    CHECK(2, b.top);
    CHECK(1000000, b.wide);
    b.low = 6;
    b.mid = 14;
    b.low++;
    b.mid++;
    b.top--;
    CHECK(7, b.low);
    CHECK(15, b.mid);
    CHECK(1, b.top);
    int old = b.low++;
    CHECK(7, old);
    CHECK(0, b.low);
    CHECK(-16, ++b.mid);
    b.low += 3;
    /* -16 - 20 is -36, which wraps in five signed bits to -4. */
    b.mid -= 20;
    CHECK(3, b.low);
    CHECK(-4, b.mid);
    CHECK(1000000, b.wide);

    /* Structures by value: scalars of 1, 2, 4 and 8 bytes, copies otherwise. */
    struct Tiny t;
    t.c = 'x';
    struct Pair16 p16;
    p16.a = -300;
    struct Three th;
    th.a = 1;
    th.b = 2;
    th.c = 3;
    struct Large l;
    l.a = 1;
    l.b = 2;
    l.c = 3;
    l.d = 1LL << 40;
    CHECK('x', tiny(t));
    CHECK(-300, pair16(p16));
    CHECK(123, three(th));
    CHECK(7000 + 6 + (1LL << 40) + 9, large(7, l, 9));
    CHECK(11, point_sum(*pp) + 4);

    /* Assignment, results by value and the conditional operator on structures. */
    struct Point copy;
    copy = p;
    CHECK(15, copy.x);
    copy = make_point(8, 9);
    CHECK(17, copy.x + copy.y);
    CHECK(9, make_point(1, 9).y);
    struct Large big;
    big = make_large(2);
    CHECK(2 + 4 + 6, big.a + big.b + big.c);
    CHECK(2LL << 36, big.d);
    CHECK(6, make_large(3).b);
    struct Nest n2;
    n2 = n;
    CHECK(21, n2.b[2].y);
    /* p.x is 15 here, so copy is chosen and its y, 9, gives 10. */
    CHECK(10, (p.x > 100 ? p : copy).y + 1);
    CHECK(15, (p.x > 1 ? &p : &copy)->x);

    /* A structure initialised from one expression of its own type is copied whole. */
    struct Point from_call = make_point(5, 6);
    struct Point from_literal = (struct Point){7, 8};
    struct Point from_object = from_call;
    struct Large from_big = make_large(4);
    CHECK(11, from_call.x + from_call.y);
    CHECK(15, from_literal.x + from_literal.y);
    CHECK(6, from_object.y);
    CHECK(8, from_big.b);

    /* Compound literals: hidden objects initialised from their braces. */
    CHECK(42, (int){41} + 1);
    copy = (struct Point){3, 4};
    CHECK(7, copy.x + copy.y);
    CHECK(30, norm1(&(struct Point){10,
                                    -20}));
    CHECK(12, first_third((int[]){5, 6, 7}));
    /* The literal below is split over two lines so that __LINE__ must still count them: the check
       stands three lines further on. Adding or removing a line in between breaks it. */
    int line = __LINE__;
    int* lp = (int[3]){1, 2,
                       3};
    CHECK(line + 3, __LINE__);
    CHECK(3, lp[2]);
    CHECK(16, sizeof((int[4]){0}));
    CHECK(8, sizeof((struct Point){1, 2}));

    /* Twelve arguments of mixed integer, floating, pointer and structure types. */
    struct Point cp;
    cp.x = 3;
    cp.y = 4;
    struct Large gl;
    gl.a = 7;
    gl.b = 0;
    gl.c = 0;
    gl.d = 1000;
    struct Tiny tj;
    tj.c = 2;
    double total = mixed12(1, 0.5, cp, 0.25f, "x9", 100000000000LL, gl, -6, 1.5f, tj, 2.25, 4000000000u);
    /* The fractions 0.5, 0.25, 1.5 and 2.25 add up to 4.5, so subtracting it leaves the sum of the
       integer parts. mixed12 does not add gl.b and gl.c. */
    CHECK(100000000000LL + 4000000000LL + 1 + 3 + 4 + '9' + 7 + 1000 - 6 + 2, (long long)(total - 4.5));
    CHECK(50, (int)((total - (long long)total) * 100));

    printf("%s: %d failures\n", "structs", failures);
    return 0;
}
