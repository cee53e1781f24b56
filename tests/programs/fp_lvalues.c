#include <stdio.h>

// Compound assignments and increments of floating and integer structure
// members, of a global, a local and through a pointer.

struct S {
    char c;
    double d;
    short s;
    float f;
    unsigned u;
    long long ll;
};

struct S gs;

void show(struct S* p)
{
    printf("%d %.17g %d %.9g %u %lld\n", p->c, p->d, p->s, p->f, p->u, p->ll);
}

int main()
{
    struct S ls;
    gs.c = 'x'; gs.d = 0.5; gs.s = -7; gs.f = 8.0f; gs.u = 4000000000u; gs.ll = 1LL << 40;
    gs.c += 2; gs.d *= 3.0; gs.s -= 100; gs.f /= 16.0f; gs.u += 300000000u; gs.ll >>= 3;
    show(&gs);
    gs.c++; gs.d--; ++gs.s; --gs.f; gs.u++; gs.ll--;
    show(&gs);
    ls = gs;
    ls.d += ls.f; ls.f -= 0.5f; ls.u ^= 0xFFFF; ls.ll |= 1;
    show(&ls);
    struct S* p = &ls;
    p->d /= 2.0; p->f *= -1.0f; p->c--; p->s <<= 2; p->u >>= 4; p->ll += 1000000000000LL;
    show(p);
    return 0;
}
