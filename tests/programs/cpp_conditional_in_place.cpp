// The conditional operator whose chosen operand is a temporary of the result's
// class, T(...) or T{...}: the object is built in place by the constructor
// that the arguments choose, never copied; the arm that does not run builds
// nothing; every object built is destroyed once.
#include "check.h"

static int made, copies, gone;
struct A {
    int v;
    A(int x) : v(x) { made++; }
    A(int x, int y) : v(x * 10 + y) { made++; }
    A(const char* s) : v(s[0]) { made++; }
    A(const A& o) : v(o.v) { copies++; }
    ~A() { gone++; }
    int twice() const { return 2 * v; }
};
static int take(const A& a) { return a.v; }
static int take_two(const A& a, const A& b) { return a.v * 100 + b.v; }

static void reset() { made = copies = gone = 0; }

int main()
{
    struct Case {
        int got, want;
    };
    int one = 1, zero = 0;
    reset();
    Case cases[] = {
        { take(one ? A(1) : A(2)), 1 },
        { take(zero ? A(1) : A(2)), 2 },
        { take(one ? A(3, 4) : A(5)), 34 },
        { take(zero ? A(3, 4) : A(5, 6)), 56 },
        { take(one ? A{7} : A{8}), 7 },
        { take(zero ? A{7, 1} : A{8, 2}), 82 },
        { take(one ? A("x") : A(2)), 'x' },
        { (one ? A(9) : A(10)).v, 9 },
        { (zero ? A(9) : A(10)).twice(), 20 },
        { take_two(one ? A(1) : A(2), zero ? A(3) : A(4)), 104 },
        { take(1 ? A(11) : A(12)), 11 },
        { take(0 ? A(11) : A(12)), 12 },
    };
    for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++)
        if (cases[i].got != cases[i].want)
            printf("FAIL case %u: %d, not %d\n", i, cases[i].got, cases[i].want);
    CHECK(copies == 0);
    CHECK(made == 13);
    CHECK(gone == made);

    // A lvalue in one arm is copied; the temporary in the other is not.
    A kept(40);
    reset();
    CHECK(take(one ? kept : A(41)) == 40);
    CHECK(copies == 1 && made == 0);
    reset();
    CHECK(take(zero ? kept : A(41)) == 41);
    CHECK(copies == 0 && made == 1 && gone == 1);

    // Arguments of the chosen constructor run once, the other arm's never.
    int n = 0;
    reset();
    CHECK(take(one ? A(++n, 5) : A(n += 10)) == 15);
    CHECK(n == 1 && copies == 0);
    printf("%d failures\n", failures);
    return 0;
}
