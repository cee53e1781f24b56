/* Type names inside the member lists of nested structures and unions. */
#include "check.h"

typedef int T;
typedef unsigned char UC;
typedef struct P { short p; } PT;
typedef T *TP;

struct S {
    T a;
    struct { T x; UC y; } in;
    union { T z; UC w[4]; } u;
    struct Named { PT pt; TP tp; struct { UC deep; T deeper; } d2; } nm;
};

union V {
    T i;
    struct { UC lo; UC hi; } b;
};

static int local_nested(void)
{
    struct { struct { T y; UC c; } in; union { PT q; T r; } o; } s;
    s.in.y = 5;
    s.in.c = 6;
    s.o.q.p = 7;
    return s.in.y * 100 + s.in.c * 10 + s.o.q.p;
}

int main(void)
{
    struct S s;
    int k = 9;
    s.a = 1;
    s.in.x = 2;
    s.in.y = 250;
    s.u.z = 0;
    /* Zeroing z first clears the other three bytes; w[0] is the low byte on a little-endian
       machine, so z then reads 4. */
    s.u.w[0] = 4;
    s.nm.pt.p = -3;
    s.nm.tp = &k;
    s.nm.d2.deep = 200;
    s.nm.d2.deeper = -8;
    CHECK(s.a == 1 && s.in.x == 2 && s.in.y == 250);
    CHECK(s.u.z == 4);
    CHECK(s.nm.pt.p == -3 && *s.nm.tp == 9);
    CHECK(s.nm.d2.deep == 200 && s.nm.d2.deeper == -8);
    CHECK(sizeof(s.in) == 2 * sizeof(T));
    /* With 8-byte pointers tp moves to offset 8 and d2, padded to 8 bytes by its int, ends at 24.
       With 4-byte pointers tp sits at 4 and d2 ends at 16. */
    CHECK(sizeof(struct Named) == (sizeof(TP) == 8 ? 24 : 16));
    {
        union V v;
        v.i = 0;
        v.b.lo = 1;
        v.b.hi = 2;
        /* lo is byte 0 and hi byte 1 of i, giving 1 + 2 * 256 = 0x201. */
        CHECK(v.i == 0x201);
    }
    CHECK(local_nested() == 567);
    printf("nested members: %d failures\n", failures);
    return 0;
}
