/* Structures that point to themselves, at file scope and inside functions, followed
   through several -> and through their own member lists. */
#include "check.h"

struct G { struct G* next; int v; };
struct Tree { struct Tree* kid[2]; struct Tree** up; char tag; };
union U { union U* other; long n; };

/* Follows next until it is null, so a null g gives 0; each chain must end in null or the loop
   would not stop. */
static int chain_sum(struct G* g)
{
    int s = 0;
    for (; g; g = g->next)
        s += g->v;
    return s;
}

int main(void)
{
    /* Initialisers run left to right, so the tail comes first and each later node can take the
       address of one already declared. */
    struct G g3 = { 0, 3 }, g2 = { &g3, 2 }, g1 = { &g2, 1 };
    CHECK(g1.next->next->v == 3);
    CHECK(g1.next->v == 2);
    CHECK((*g1.next).v == 2);
    CHECK(g1.next->next->next == 0);
    CHECK(chain_sum(&g1) == 6);
    /* The tag is visible inside its own member list, where the type is still incomplete but
       pointers to it are allowed. */
    struct N { struct N* next; struct N* prev; int v; } a, b, c;
    a.next = &b; b.next = &c; c.next = 0;
    c.prev = &b; b.prev = &a; a.prev = 0;
    a.v = 10; b.v = 20; c.v = 30;
    CHECK(a.next->next->v == 30);
    CHECK(a.next->next->prev->prev->v == 10);
    CHECK(c.prev->prev->next->next->v == 30);
    CHECK(sizeof(*a.next) == sizeof a);
    struct Tree leaf = { { 0, 0 }, 0, 'l' }, root = { { &leaf, 0 }, 0, 'r' };
    struct Tree* rp = &root;
    /* up holds the address of the variable rp, not of root, so going back from leaf takes one
       extra dereference. */
    leaf.up = &rp;
    CHECK(root.kid[0]->tag == 'l');
    CHECK((*root.kid[0]->up)->tag == 'r');
    CHECK((*root.kid[0]->up)->kid[0]->tag == 'l');
    union U u2 = { 0 }, u1 = { &u2 };
    /* n shares storage with the pointer set to null above, so this store replaces it; u1.other
       sees 77. */
    u2.n = 77;
    CHECK(u1.other->n == 77);
    {
        /* Within the braces only the tag L exists; the typedef name of the same spelling arrives
           after them. */
        typedef struct L { struct L* link; int depth; } L;
        L l3 = { 0, 3 }, l2 = { &l3, 2 }, l1 = { &l2, 1 };
        CHECK(l1.link->link->depth == 3);
        L* walk = &l1;
        int n = 0;
        /* Testing link rather than walk stops on the last node, so walk stays usable afterwards
           and n counts links: 2 for three nodes. */
        while (walk->link) {
            walk = walk->link;
            n++;
        }
        CHECK(n == 2 && walk->depth == 3);
        /* Inner can point to Outer before Outer is complete, which lets the checks below go from
           the member back to its owner. */
        struct Outer { struct Inner { struct Inner* self; struct Outer* owner; int k; } in; int o; } out;
        out.in.self = &out.in;
        out.in.owner = &out;
        out.in.k = 4;
        out.o = 5;
        CHECK(out.in.self->self->k == 4);
        CHECK(out.in.owner->in.owner->o == 5);
    }
    printf("%d failures\n", failures);
    return 0;
}
