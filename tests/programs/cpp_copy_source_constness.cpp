// Which copy constructor a copy takes follows its source's constness: a plain object copies by
// P(P&) when that is the one, also inside an implicit copy and when passed by value; a const one
// takes P(const P&).
#include <stdio.h>

struct P {
    int v;
    P() : v(1) { }
    P(P& o) : v(o.v + 10) { printf("P(P&)\n"); }
};
struct Both {
    int v;
    Both() : v(2) { }
    Both(Both& o) : v(o.v + 100) { printf("Both(Both&)\n"); }
    Both(const Both& o) : v(o.v + 200) { printf("Both(const Both&)\n"); }
};
struct H { P p; int k; };
struct D : P { int k; };
struct Mixed { Both b; P p; };

static int take(P p) { return p.v; }
static int take_both(Both b) { return b.v; }

int main()
{
    H h;
    h.k = 3;
    H copy(h);
    printf("%d %d\n", copy.p.v, copy.k);
    D d;
    d.k = 4;
    D dc = d;
    printf("%d %d\n", dc.v, dc.k);
    printf("%d\n", take(d));
    Both b;
    const Both cb;
    Both b1(b), b2(cb);
    printf("%d %d\n", b1.v, b2.v);
    int t1 = take_both(b);
    int t2 = take_both(cb);
    printf("%d %d\n", t1, t2);
    Mixed m;
    Mixed mc(m);
    printf("%d %d\n", mc.b.v, mc.p.v);
    return 0;
}
