// Plain elements after a designator chain go on from the designated member or element.
#include <stdio.h>
struct pt { int x, y; };
struct seg { struct pt a, b; };
struct box { int id; struct seg s; int tail; };
struct arrs { int v[4]; int w; };
static struct seg s0 = { .a.x = 1, 2, .b = { 3, 4 } };
// The 2 fills a.y, then the 3 leaves a and goes to b.x; b.y is left zero.
static struct seg s1 = { .a.x = 1, 2, 3 };
// From s.a.y the list runs on through s.b.x and s.b.y, then climbs out of s to put 10 in tail; id
// and s.a.x are zero.
static struct box b0 = { .s.a.y = 7, 8, 9, 10 };
// 5, 6 and 7 fill v[1] to v[3]; 8 moves on to w.
static struct arrs a0 = { .v[1] = 5, 6, 7, 8 };
// 7 crosses into ps[2].x, while ps[0] and ps[2].y stay zero.
static struct pt ps[3] = { [1].x = 5, 6, 7 };
static struct seg s2 = { .a.x = 1, .a.y = 2, .b.y = 4 };
int main(void) {
    struct seg l0 = { .a.x = 1, 2, .b = { 3, 4 } };
    struct box l1 = { .s.a.y = 7, 8, 9, 10 };
    // Values cross the row boundary: 1 and 2 end row 0, 3 and 4 begin row 1.
    int m[2][3] = { [0][1] = 1, 2, 3, 4 };
    printf("%d %d %d %d\n", s0.a.x, s0.a.y, s0.b.x, s0.b.y);
    printf("%d %d %d %d\n", s1.a.x, s1.a.y, s1.b.x, s1.b.y);
    printf("%d %d %d %d %d %d\n", b0.id, b0.s.a.x, b0.s.a.y, b0.s.b.x, b0.s.b.y, b0.tail);
    printf("%d %d %d %d %d\n", a0.v[0], a0.v[1], a0.v[2], a0.v[3], a0.w);
    printf("%d %d %d %d %d %d\n", ps[0].x, ps[0].y, ps[1].x, ps[1].y, ps[2].x, ps[2].y);
    printf("%d %d %d %d\n", s2.a.x, s2.a.y, s2.b.x, s2.b.y);
    printf("%d %d %d %d\n", l0.a.x, l0.a.y, l0.b.x, l0.b.y);
    printf("%d %d %d %d %d %d\n", l1.id, l1.s.a.x, l1.s.a.y, l1.s.b.x, l1.s.b.y, l1.tail);
    printf("%d %d %d %d %d %d\n", m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2]);
    return 0;
}
