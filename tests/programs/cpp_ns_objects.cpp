/* Objects and functions of a namespace in use: a const bound of an array,
   a static counter, enumerations and a structure passed by reference,
   recursion through the unqualified name, and members added on reopening. */
#include <stdio.h>
#include "check.h"

namespace cfg {
    const int limit = 3;
    static int calls = 0;
    enum Mode { Fast = 1, Slow = 2 };
    enum Level { Low, High };
    struct Opt { Mode m; Level l; int n; };
    int apply(const Opt& o) { calls++; return (int)o.m * 10 + o.l + o.n; }
    int count() { return calls; }
    int arr[limit] = { 1, 2, 3 };
    int sum() { int s = 0; for (int i = 0; i < limit; i++) s += arr[i]; return s; }
    int fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }
    void reset(Opt* o) { o->m = Fast; o->l = Low; o->n = 0; }
}

namespace cfg {
    int later() { return fact(4) + limit; }
    Opt made(int n) { Opt o; reset(&o); o.n = n; return o; }
}

int main(void)
{
    cfg::Opt o;
    o.m = cfg::Slow;
    o.l = cfg::High;
    o.n = 4;
    CHECK(cfg::apply(o) == 25);
    CHECK(cfg::count() == 1);
    CHECK(cfg::sum() == 6);
    CHECK(cfg::later() == 27);
    CHECK(sizeof(cfg::arr) == 3 * sizeof(int));
    cfg::reset(&o);
    CHECK(o.m == cfg::Fast && o.l == cfg::Low && o.n == 0);
    cfg::Opt m = cfg::made(7);
    CHECK(m.n == 7 && cfg::apply(m) == 17 && cfg::count() == 2);
    int local[cfg::limit + 1];
    CHECK(sizeof local == 4 * sizeof(int));
    printf("%d %d %d\n", cfg::sum(), cfg::later(), cfg::count());
    printf("%d failures\n", failures);
    return 0;
}
