/* Pointers of any level compared with void pointers and null pointer constants. */
#include "check.h"
#include <stddef.h>

struct node { struct node* next; int v; };

int main(void)
{
    int x = 1, *p = &x, **pp = &p, ***ppp = &pp;
    int* none = 0;
    int** pnone = 0;
    /* Holds the same address as pp but as void*, so the mixed comparisons below must come out
       equal in either operand order. */
    void* v = pp;
    void* nv = 0;
    struct node n = { 0, 3 }, *pn = &n, **ppn = &pn;

    CHECK(pp != (void*)0);
    CHECK(!((void*)0 == pp));
    CHECK(pp == v);
    CHECK(v == pp);
    CHECK(!(v != pp));
    CHECK(ppp != (void*)0 && (void*)0 != ppp);
    CHECK(pnone == (void*)0);
    CHECK((void*)0 == pnone);
    CHECK(pnone == nv && nv == pnone);
    CHECK(pp != NULL && NULL != pp);
    CHECK(none == NULL);
    CHECK(*pp != (void*)0);
    CHECK(ppn != (void*)0 && (*ppn)->next == (void*)0);
    /* Both sides are the address of pn itself, not of the node it points to. */
    CHECK((void*)ppn == (void*)&pn);
    CHECK(pp ? 1 : 0);
    /* Comparison results used as numbers: 1 for pp plus 0 for the null pnone. */
    CHECK((pp != (void*)0) + (pnone != (void*)0) == 1);
    {
        const void* cv = pp;
        CHECK(cv == pp && pp == cv);
    }
    printf("%d failures\n", failures);
    return 0;
}
