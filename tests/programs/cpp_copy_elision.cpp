// Objects built in place: T(args) as an initialiser or a list element, a call's
// class result written straight into the object it initialises, and return T(args).
#include "check.h"

// Initialises objects from temporaries and function results, and uses the counters made, copied
// and destroyed to show that one object is built for each and none is copied. The counts run on
// from block to block after made is reset, so adding an object shifts later checks.
static int made, copied, destroyed;
struct F {
    int n, d;
    F(int a = 0, int b = 1) : n(a), d(b) { made++; }
    F(const F& o) : n(o.n), d(o.d) { copied++; }
    ~F() { destroyed++; }
};
struct Big {
    int v[6];
    Big(int x) { for (int i = 0; i < 6; i++) v[i] = x + i; made++; }
};
static F make(int v) { return F(v, v + 1); }
static F pick(bool first) { if (first) return F(1, 2); return F(3, 4); }
static int sum(const F& a, const F& b) { return a.n + b.n; }
static Big big(int x) { return Big(x); }
struct Maker {
    static F twice(int v) { return F(2 * v, 1); }
};
F global_f = make(40);

int main()
{
    CHECK(made == 1 && copied == 0 && global_f.n == 40 && global_f.d == 41);
    made = 0;
    {
        F a = F(3, 4);
        F b = make(5);
        F c = pick(false);
        CHECK(a.d == 4 && b.n == 5 && b.d == 6 && c.n == 3);
        CHECK(made == 3 && copied == 0);
    }
    CHECK(destroyed == 3);
    {
        // Three elements here and two in open bring made from 3 to 8; the plain 7 is converted
        // with b left at 1.
        F arr[3] = {F(1, 1), make(2), 7};
        CHECK(arr[0].n == 1 && arr[1].d == 3 && arr[2].n == 7);
        F open[] = {make(8), F(9, 9)};
        CHECK(sizeof open / sizeof open[0] == 2 && open[0].n == 8 && open[1].d == 9);
        CHECK(made == 8 && copied == 0);
    }
    CHECK(destroyed == 8);
    {
        F s = Maker::twice(6);
        CHECK(s.n == 12);
        int t = sum(make(10), F(20, 0));
        CHECK(t == 30);
        Big g = big(5);
        F p(make(30));
        F q = F(make(31));
        F r(F(32, 0));
        CHECK(p.n == 30 && q.n == 31 && r.n == 32);
        CHECK(g.v[0] == 5 && g.v[5] == 10);
    }
    // Without copies this prints made 15 and destroyed 14: g counts only when made, and global_f
    // was counted before the reset but destroyed after main.
    printf("made %d copied %d destroyed %d failures %d\n", made, copied, destroyed, failures);
    return failures;
}
