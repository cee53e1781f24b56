// File-scope objects built by the start-up code from temporaries (T x = T(a),
// T x = f(), a static member defined with its constructor's arguments or
// from a temporary): each object gets its own value and the temporaries
// never land on other static data.
#include "check.h"

static int before_all = 7;
struct H {
    int v;
    H(int x) : v(x) {}
};
struct Pair {
    int a, b;
    Pair(int x, int y) : a(x), b(y) {}
    Pair(const Pair& o) : a(o.a), b(o.b + 100) {}
};
static H make(int x) { return H(x * 2); }

H first(1);
H second = H(2);
H third(3);
H fourth = make(2);
static int between = 8;
Pair pair = Pair(5, 6);

struct Holder {
    static H direct;
    static H copied;
    static Pair both;
    static int plain;
};
int Holder::plain = 9;
H Holder::direct(11);
H Holder::copied = H(12);
Pair Holder::both(13, 14);
static int after_all = 10;

int main()
{
    CHECK(first.v == 1);
    CHECK(second.v == 2);
    CHECK(third.v == 3);
    CHECK(fourth.v == 4);
    CHECK(pair.a == 5);
    CHECK(pair.b == 6 || pair.b == 106);  // whether the temporary is copied is left open
    CHECK(Holder::direct.v == 11);
    CHECK(Holder::copied.v == 12);
    CHECK(Holder::both.a == 13 && Holder::both.b == 14);
    CHECK(Holder::plain == 9);
    CHECK(before_all == 7 && between == 8 && after_all == 10);
    CHECK(&Holder::direct != &Holder::copied);
    printf("%d failures\n", failures);
    return 0;
}
