// Declarations of class objects as conditions, converted through operator int
// or a pointer conversion: while, if, for and switch, each object destroyed
// once per time it was made.
#include <stdio.h>
#include "check.h"

// T, K and P count here, U and L do not. The counters are zeroed before a group of checks; where
// they are not, the later totals include the earlier objects.
static int made, gone;
struct T {
    int i;
    T(int j) : i(j) { made++; }
    T(const T& o) : i(o.i) { made++; }
    ~T() { gone++; }
    operator int() { return i; }
};
struct K {
    int i;
    K(int j) : i(j) { made++; }
    ~K() { gone++; }
    operator int() const { return i; }
};
struct P {
    int* p;
    P(int* q) : p(q) { made++; }
    ~P() { gone++; }
    operator int*() const { return p; }
};
struct U {
    unsigned u;
    U(unsigned k) : u(k) {}
    operator unsigned() const { return u; }
};
struct L {
    long long v;
    L(long long k) : v(k) {}
    operator long long() const { return v; }
};

static int pick(int k)
{
    // t lives until the switch is left, so the case bodies can read it. Each return computes its
    // value first and destroys t afterwards: pick(1) gives 201 and pick(7) gives -7.
    switch (T t = k) {
    case 0: return 100 + t.i;
    case 1: return 200 + t.i;
    case 5: return 500;
    default: return -t.i;
    }
}

static int leave(int from)
{
    // leave(4) makes objects for 4, 3 and 2, then returns 12 from inside the loop; that return
    // must also destroy the current t.
    while (T t = from--)
        if (t.i == 2)
            return 10 + t.i;
    return 0;
}

// X may be a class or a plain int, with the same loop for both: T from 3 adds 3 + 2 + 1 = 6, int
// from 4 adds 10.
template <class X> static int count_down(int j)
{
    int n = 0;
    while (X t = j--)
        n += t;
    return n;
}

int main()
{
    int j = 3, n = 0;
    // The object holding 0 that ends the loop is made and destroyed too, so three rounds count
    // four objects, and the postfix decrement leaves j at -1.
    while (T t = j--)
        n++;
    CHECK(n == 3);
    CHECK(j == -1);
    CHECK(made == 4 && gone == 4);
    printf("while %d %d %d %d\n", n, j, made, gone);

    made = gone = 0;
    int sum = 0;
    for (int k = 0; T t = 4 - k; k++)
        sum += t.i;
    CHECK(sum == 10);
    CHECK(made == 5 && gone == 5);
    printf("for %d %d %d\n", sum, made, gone);

    made = gone = 0;
    int taken = 0;
    for (int k = 0; k < 4; k++) {
        // t is in scope in both branches and is gone once the if statement ends. k % 2 runs 0, 1,
        // 0, 1, which adds 1 + 10 + 1 + 10 = 22.
        if (T t = k % 2)
            taken += t.i * 10;
        else
            taken += 1;
        CHECK(made == gone);
    }
    CHECK(taken == 22);
    printf("if %d %d %d\n", taken, made, gone);

    made = gone = 0;
    int r = pick(0) + pick(1) + pick(5) + pick(7);
    CHECK(r == 100 + 201 + 500 - 7);
    CHECK(made == 4 && gone == 4);
    printf("switch %d %d %d\n", r, made, gone);

    made = gone = 0;
    int cells[3] = {7, 8, 0};
    int* cur = cells;
    int walked = 0;
    // At the zero cell the conditional yields a null pointer. A third P is still built from it,
    // converts to false and ends the loop.
    while (P p = *cur ? cur : 0) {
        walked = walked * 10 + *(int*)p;
        cur++;
    }
    CHECK(walked == 78);
    CHECK(made == 3 && gone == 3);
    printf("pointer %d %d %d\n", walked, made, gone);

    int us = 0;
    unsigned left = 3;
    while (U u = left--)
        us += u.u;
    CHECK(us == 6);
    switch (U u = 0xFFFFFFFFu) {
    case 0xFFFFFFFFu: us += 1; break;
    default: us = -1;
    }
    CHECK(us == 7);
    long long big = 0;
    // The switch must compare all 64 bits: cut to 32 bits, the value would be 2 and take the first
    // label.
    switch (L l = 0x100000002LL) {
    case 2: big = -1; break;
    case 0x100000002LL: big = l.v; break;
    }
    CHECK(big == 0x100000002LL);
    if (L l = 0) CHECK(0);
    printf("wide %d %lld\n", us, big);
    made = gone = 0;
    int rounds = 0;
    j = 5;
    // t takes 5, 4, 3 and 2. The continue at 4 and the break at 2 each leave the body early, and
    // both must destroy t.
    while (T t = j--) {
        rounds++;
        if (t.i == 4)
            continue;
        if (t.i == 2)
            break;
        CHECK(made - gone == 1);
    }
    CHECK(rounds == 4 && j == 1);
    CHECK(made == 4 && gone == 4);
    printf("break %d %d %d %d\n", rounds, j, made, gone);
    made = gone = 0;
    int steps = 0;
    for (int k = 3; T t = k; k--, steps += made - gone)
        if (t.i == 2)
            continue;
    CHECK(steps == 0);
    CHECK(made == 4 && gone == 4);
    CHECK(leave(4) == 12);
    CHECK(made == 7 && gone == 7);
    printf("continue %d %d %d\n", steps, made, gone);
    made = gone = 0;
    int tsum = count_down<T>(3) + count_down<int>(4);
    CHECK(tsum == 16 && made == 4 && gone == 4);
    // The loop inside the lambda makes objects for 2, 1 and 0, which raises the count from 4 to 7.
    auto lam = [](int k) { int m = 0; for (; T t = k; k--) m += t.i; return m; };
    CHECK(lam(2) == 3 && made == 7 && gone == 7);
    int w = 3, plain = 0;
    // The break comes when w reaches 0, so no K is made for 0: three objects bring the total to
    // 10.
    while (K r = K(w)) {
        CHECK(made - gone == 1);
        w--;
        if (w < 1)
            break;
    }
    for (int i = 0; int left = 3 - i; i++)
        plain += left;
    CHECK(w == 0 && made == 10 && gone == 10 && plain == 6);
    printf("forms %d %d %d %d %d\n", tsum, w, plain, made, gone);
    printf("failures %d\n", failures);
    return failures;
}
