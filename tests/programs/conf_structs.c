/* Structures, unions and enumerations: members, nesting, assignment and
   copies, passing and returning by value, arrays of structures, unions
   sharing storage, and enumeration values. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "check.h"

/* Small structures are passed around by value and by pointer, and main checks which copies change.
   add and make return fresh values, whereas move alters the caller's point. The layout checks
   assume a four-byte int, a double aligned to eight bytes and little-endian storage. */
struct point {
    int x, y;
};

struct rect {
    struct point low, high;
    const char* name;
};

/* Seven padding bytes follow c so that d starts at 8. After s at 16, six more round the size up to
   24, a multiple of the alignment of d. */
struct mixed {
    char c;
    double d;
    short s;
};

union word {
    unsigned int u;
    unsigned char bytes[4];
    float f;
};

/* An enumerator without a value is one more than the one before, so BLUE is 6 and LAST 16. */
enum color { RED, GREEN = 5, BLUE, LAST = BLUE + 10 };

/* The typedef name does not exist until the declaration ends, so next has to use the tag. */
typedef struct node {
    int value;
    struct node* next;
} node;

static struct point add(struct point a, struct point b)
{
    struct point r;
    r.x = a.x + b.x;
    r.y = a.y + b.y;
    return r;
}

static int area(const struct rect* r)
{
    return (r->high.x - r->low.x) * (r->high.y - r->low.y);
}

static void move(struct point* p, int dx)
{
    p->x += dx;
}

/* The local is returned as a copy, and name points at a string literal, which outlives the call. */
static struct rect make(int w, int h)
{
    struct rect r;
    r.low.x = 0;
    r.low.y = 0;
    r.high.x = w;
    r.high.y = h;
    r.name = "made";
    return r;
}

int main(void)
{
    struct point a = { 1, 2 };
    struct point b = { 10, 20 };
    struct point c = add(a, b);
    CHECK(c.x == 11 && c.y == 22);
    struct point d = c;
    d.x = 0;
    CHECK(c.x == 11 && d.x == 0 && d.y == 22);
    move(&d, 5);
    CHECK(d.x == 5);

    struct rect r = { { 1, 1 }, { 4, 5 }, "box" };
    CHECK(area(&r) == 12);
    CHECK(r.high.y == 5 && r.name[0] == 'b');
    struct rect m = make(3, 7);
    CHECK(area(&m) == 21 && strcmp(m.name, "made") == 0);
    r = m;
    CHECK(r.high.x == 3);

    CHECK(sizeof(struct point) == 2 * sizeof(int));
    CHECK(offsetof(struct mixed, c) == 0);
    CHECK(offsetof(struct mixed, d) == 8);
    CHECK(offsetof(struct mixed, s) == 16);
    CHECK(sizeof(struct mixed) == 24);

    struct point pts[3] = { { 1, 2 }, { 3, 4 }, { 5, 6 } };
    int i, sx = 0;
    for (i = 0; i < 3; i++)
        sx += pts[i].x * pts[i].y;
    CHECK(sx == 2 + 12 + 30);
    struct point* pp = pts;
    CHECK((pp + 2)->y == 6 && (*pp).x == 1);

    union word w;
    w.u = 0x01020304;
    CHECK(w.bytes[0] == 4 && w.bytes[3] == 1);
    CHECK(sizeof w == 4);
    w.f = 1.0f;
    /* The members share the same bytes, so u shows the IEEE 754 pattern of 1.0f. */
    CHECK(w.u == 0x3f800000);

    enum color col = GREEN;
    CHECK(RED == 0 && GREEN == 5 && BLUE == 6 && LAST == 16);
    CHECK(col + 1 == BLUE);
    CHECK(sizeof(enum color) == sizeof(int));

    /* The list is built from the tail because a node needs the address of its successor, and the
       NULL here ends the loop below. */
    node n3 = { 3, NULL };
    node n2 = { 2, &n3 };
    node n1 = { 1, &n2 };
    int total = 0;
    node* it;
    for (it = &n1; it; it = it->next)
        total += it->value;
    CHECK(total == 6);
    CHECK(n1.next->next->value == 3);

    struct point zero = { 0 };
    CHECK(zero.x == 0 && zero.y == 0);
    struct { int a; char b[4]; } anon = { 7, "xyz" };
    CHECK(anon.a == 7 && anon.b[2] == 'z');

    printf("%d %d %d %d\n", c.x, area(&m), LAST, total);
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
