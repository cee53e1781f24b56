/* Pointers of any depth with qualifiers between the levels. */
#include "check.h"

static int seven = 7;
static int* p1 = &seven;
static int** p2 = &p1;
static int*** p3 = &p2;
/* Each level holds the address of the one before, so four dereferences of p4 reach seven, and five
   are needed from &p4. */
static int**** p4 = &p3;

static int read5(const int**** const* p) { return *****p; }
static int read_mixed(int* const* volatile* const* q) { return ****q; }

int main(void)
{
    /* The cast is needed because C does not implicitly add qualifiers at these inner levels. */
    const int**** const* p = (const int**** const*)&p4;
    CHECK(*****p == 7);
    CHECK(read5((const int**** const*)&p4) == 7);
    int* const* volatile* const* q = (int* const* volatile* const*)&p3;
    CHECK(****q == 7);
    CHECK(read_mixed(q) == 7);
    const int* const* const* const* const* all = (const int* const* const* const* const*)&p4;
    CHECK(*****all == 7);
    volatile int* volatile* volatile* vv = (volatile int* volatile* volatile*)&p2;
    CHECK(***vv == 7);
    int* const* const deep[2] = { &p1, &p1 };
    CHECK(**deep[1] == 7);
    CHECK(sizeof p == sizeof(void*) && sizeof deep == 2 * sizeof(void*));
    ****p4 = 8;
    /* The const in p's type limits writes through p only, so the store made through p4 shows up
       here. */
    CHECK(*****p == 8);
    printf("%d failures\n", failures);
    return 0;
}
