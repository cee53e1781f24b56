// Members of anonymous unions and structs inside classes: named in a constructor's initialiser
// list, at any depth, and used by their bare names in member functions; an aggregate member
// initialised from braces in the list.
#include <stdio.h>

struct Value {
    int kind;
    union { int i; float f; };
    Value(int x) : kind(0), i(x) { }
    Value(float x) : kind(1), f(x) { }
    Value(const Value& o) : kind(o.kind), i(o.i) { }
    double get() const { return kind ? f : i; }
    void set(float x) { kind = 1; f = x; }
};

struct Halves {
    union {
        struct { short lo, hi; };
        int all;
    };
    char tag;
    Halves() : all(0x00020001), tag('t') { }
    Halves(short a, short b) : lo(a), hi(b), tag('s') { }
    int sum() const { return lo + hi; }
};

class Wide {
    union { long long big; unsigned char bytes[8]; };
    struct Inner { int a, b; } in;
public:
    Wide(long long v) : big(v), in{5, 6} { }
    long long get() const { return big + in.a * in.b; }
    int low() const { return bytes[0]; }
};

struct Defaults {
    struct { int x = 3; int y = 4; };
    union { int u; };
    Defaults() : u(9) { }
    Defaults(int) : x(30), u(90) { }
};

int main()
{
    Value a(41), b(2.5f), c(a);
    printf("%d %d %d %.1f %.1f\n", a.kind, a.i, b.kind, b.f, c.get());
    a.set(1.5f);
    printf("%.1f\n", a.get());
    Halves h, k(7, 8);
    printf("%d %d %c %d %d %c %d\n", h.lo, h.hi, h.tag, k.lo, k.hi, k.tag, k.sum());
    Wide w(0x1234);
    printf("%lld %d\n", w.get(), w.low());
    Defaults d, e(1);
    printf("%d %d %d %d %d %d\n", d.x, d.y, d.u, e.x, e.y, e.u);
    return 0;
}
