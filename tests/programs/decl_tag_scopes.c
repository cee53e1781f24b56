/* Structure, union and enumeration tags: the newest declaration of a name in
   scope wins, inner blocks declare their own, and a tag lives beside a
   function or object of the same name. */
#include "check.h"

struct pair { int a; int b; };
enum colour { RED = 1, GREEN = 2 };
struct node { int v; struct node* next; };
static int pair(int x) { return x * 2; }   /* a function named like a tag */
static int colour = 7;                     /* an object named like a tag */

static int outer_size(void) { return (int)sizeof(struct pair); }

static int nested(void)
{
    int sum = 0;
    {
        struct pair { char c; };            /* its own tag in this block */
        CHECK(sizeof(struct pair) == 1);
        sum += (int)sizeof(struct pair);
        {
            struct pair { double d[3]; };
            CHECK(sizeof(struct pair) == 3 * sizeof(double));
            sum += (int)sizeof(struct pair);
        }
        CHECK(sizeof(struct pair) == 1);    /* the block's own again */
    }
    CHECK(sizeof(struct pair) == 2 * sizeof(int));
    {
        enum colour { BLUE = 40 };
        enum colour c = BLUE;
        sum += c;
    }
    enum colour g = GREEN;
    return sum + g;
}

static int forward(void)
{
    struct later;                           /* declared here, completed below */
    struct later { int x, y, z; } v = { 1, 2, 3 };
    struct later* p = &v;
    return p->x + p->y + p->z + (int)sizeof(struct later);
}

int main(void)
{
    struct pair p = { 3, 4 };
    struct node n2 = { 20, 0 }, n1 = { 10, &n2 };
    CHECK(p.a + p.b == 7);
    CHECK(pair(5) == 10);
    CHECK(colour == 7);
    CHECK(n1.next->v == 20);
    CHECK(outer_size() == 2 * (int)sizeof(int));
    int s = nested();
    CHECK(s == 1 + 3 * (int)sizeof(double) + 40 + 2);
    for (int i = 0; i < 3; i++) {
        union pair { int i; char c[8]; } u;   /* a union tag of the same name, a fresh block each time */
        u.i = i;
        CHECK(sizeof u == 8);
        CHECK(u.i == i);
    }
    CHECK(forward() == 6 + 3 * (int)sizeof(int));
    enum colour c = RED;
    CHECK(c == 1);
    printf("%d %d %d\n", s, forward(), (int)sizeof(struct pair));
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
