/*
 * Updates globals, array elements and a local array in place and prints them after each group of
 * changes. Every step starts from what the last one stored, so moving a statement or a call
 * changes the later output.
 */
#include <stdio.h>

// Compound assignments and increments of floating and integer values held
// in globals and array elements.

double gd = 1.5;
float gf = -2.5f;
int gi = 7;
unsigned short gus = 65535;
long long gll = -1;
double garr[4];
float gfarr[3];

signed char gc[3] = {-100, 50, 127};
unsigned short gs[3] = {1, 40000, 65535};
unsigned gu[3] = {7, 3000000000u, 4294967295u};
long long gl[3] = {-1, 1LL << 40, -(1LL << 50)};

// Every width's array elements updated in place with constants and with k.
void elements(int k)
{
    int i;
    for (i = 0; i < 3; i++) {
        gc[i] += k; gs[i] -= k; gu[i] += 1000; gl[i] -= 0x100000000LL;
        gc[i] ^= 0x55; gs[i] |= 0x8000; gu[i] &= 0xFFFF00FFu; gl[i] <<= k;
        gc[i]++; --gs[i]; gu[i] >>= k; gl[i] >>= 1;
    }
    printf("%d %d %d %u %u %u %u %u %u %lld %lld %lld\n", gc[0], gc[1], gc[2], gs[0], gs[1], gs[2], gu[0], gu[1],
           gu[2], gl[0], gl[1], gl[2]);
    // Both pointers start inside the arrays, so p[1] is gs[2] and q[-1] is gl[1].
    unsigned short* p = &gs[1];
    long long* q = &gl[2];
    *p *= 3; p[1] %= 1000; *q /= -7; q[-1] += k;
    printf("%u %u %lld %lld\n", gs[1], gs[2], gl[2], gl[1]);
}

int main()
{
    double larr[3];
    int i;
    // gus wraps modulo 65536: 65535 + 2 leaves 1.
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
    // garr[2] is multiplied by garr[3] before that is decremented: 1.0 * 1.5 gives 1.5.
    garr[1] += 2.0; garr[2] *= garr[3]; garr[3]--; ++garr[0];
    gfarr[0] -= 0.5f; gfarr[1] /= 4.0f; gfarr[2]++;
    printf("%.17g %.17g %.17g %.17g %.9g %.9g %.9g\n", garr[0], garr[1], garr[2], garr[3], gfarr[0], gfarr[1],
           gfarr[2]);
    larr[0] = 1.0; larr[1] = 2.0; larr[2] = 3.0;
    for (i = 0; i < 3; i++) {
        // The three elements end as 0.5, 3 and 5.5.
        larr[i] *= 1.5;
        larr[i] += i;
        larr[i]--;
    }
    printf("%.17g %.17g %.17g\n", larr[0], larr[1], larr[2]);
    elements(3);
    // Works on the values the first call left behind.
    elements(1);
    return 0;
}
