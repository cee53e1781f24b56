// Temporaries of classes without constructors, written T{...}: compared, passed,
// returned, called on, nested, and partly given (the rest is zero).
#include "check.h"

struct P {
    int x, y;
    bool operator==(const P& o) const { return x == o.x && y == o.y; }
    int sum() const { return x + y; }
};
struct Line { P a, b; int tag; };
struct Arr { int v[3]; char c; };

static P add(P a, const P& b) { return P{a.x + b.x, a.y + b.y}; }
// Returns 0x55 + 9 = 0x5e. The volatile array forces the stores to happen, leaving non-zero values
// on the stack where a later call's frame may land.
static int dirty() { volatile int junk[64]; for (int i = 0; i < 64; i++) junk[i] = 0x55 + i; return junk[9]; }
// Each object is made with T(), which zeroes every member, so the whole sum is 0.
static int value_initialised() { P z = P(); Arr a = Arr(); return z.x + z.y + a.v[0] + a.v[2] + a.c + P().sum(); }
static int len(const Line& l) { return (l.b.x - l.a.x) + (l.b.y - l.a.y) + l.tag; }

int main()
{
    P a{1, 2};
    CHECK((a == P{1, 2}));
    CHECK((P{1, 2} == a));
    CHECK((!(a == P{2, 1})));
    CHECK((P{3, 4}.sum() == 7));
    CHECK((add(P{1, 1}, P{2, 3}) == P{3, 4}));
    P b = P{5, 6};
    CHECK(b.x == 5 && b.y == 6);
    // Members left without an initialiser become zero, so P{7} is {7, 0}.
    CHECK(P{7}.y == 0 && P{7}.x == 7);
    CHECK(P{}.x == 0 && P{}.y == 0);
    // Traced: (3 - 0) + (4 - 0) + tag 1 = 8. The next check omits tag, which then counts as 0.
    CHECK((len(Line{{0, 0}, {3, 4}, 1}) == 8));
    CHECK((len(Line{P{1, 1}, P{2, 2}}) == 2));
    Arr r = Arr{{1, 2, 3}, 'z'};
    CHECK(r.v[0] + r.v[1] + r.v[2] == 6 && r.c == 'z');
    CHECK(Arr{{4}}.v[1] == 0 && Arr{{4}}.v[0] == 4);
    // The && runs dirty() first, so value_initialised() runs after the stack has been filled.
    CHECK(dirty() == 0x5e && value_initialised() == 0);
    int n = 0;
    for (int i = 0; i < 3; i++)
        n += P{i, i * 10}.sum();
    CHECK(n == 33);
    printf("%d %d %d\n", add(a, P{10, 20}).x, P{8, 9}.y, failures);
    return failures;
}
