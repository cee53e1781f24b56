/*
 * Applies compound assignments, increments and decrements to floating and integer globals, array
 * elements and structure members, printing after each group. Each group works on the values the
 * one before it left, so changing an operand shifts the results printed after it. The structure is
 * changed first as a global, then as a local copy, and last through a pointer to that copy.
 */
#include <stdio.h>

// Compound assignments and increments of floating and integer values held
// in globals, array elements and structure members.

double gd = 1.5;
float gf = -2.5f;
int gi = 7;
unsigned short gus = 65535;
long long gll = -1;
double garr[4];
float gfarr[3];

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
    double larr[3];
    int i;
    // gus wraps at 16 bits: 65535 + 2 is stored as 1, and gus-- below then gives 0.
    gd += 0.25; gf -= 1.0f; gi *= 3; gus += 2; gll -= 5;
    printf("%.17g %.9g %d %d %lld\n", gd, gf, gi, gus, gll);
    gd++; --gf; gi++; gus--; ++gll;
    printf("%.17g %.9g %d %d %lld\n", gd, gf, gi, gus, gll);
    gd = -gd; gf = -gf;
    printf("%.17g %.9g\n", gd, gf);
    for (i = 0; i < 4; i++)
        garr[i] = i * 0.5;
    for (i = 0; i < 3; i++)
        gfarr[i] = i + 0.25f;
    // Order matters: garr[2] is multiplied by 1.5 before garr[3] drops to 0.5.
    garr[1] += 2.0; garr[2] *= garr[3]; garr[3]--; ++garr[0];
    gfarr[0] -= 0.5f; gfarr[1] /= 4.0f; gfarr[2]++;
    printf("%.17g %.17g %.17g %.17g %.9g %.9g %.9g\n", garr[0], garr[1], garr[2], garr[3], gfarr[0], gfarr[1],
           gfarr[2]);
    larr[0] = 1.0; larr[1] = 2.0; larr[2] = 3.0;
    for (i = 0; i < 3; i++) {
        larr[i] *= 1.5;
        larr[i] += i;
        larr[i]--;
    }
    printf("%.17g %.17g %.17g\n", larr[0], larr[1], larr[2]);
    gs.c = 'x'; gs.d = 0.5; gs.s = -7; gs.f = 8.0f; gs.u = 4000000000u; gs.ll = 1LL << 40;
    // The unsigned sum 4300000000 wraps modulo 2^32 to 5032704.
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
