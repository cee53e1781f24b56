/*
 * Applies the compound operators to variables of eight integer widths and signs, then to double
 * and float, and prints the values after each group. The groups build on each other: each starts
 * from what the one before left, so a wrong result shows in the later lines too. Operands come in
 * as parameters, and main calls two of the functions twice with different ones. The last function
 * works through pointers to main's own variables, which main prints again afterwards.
 */
#include <stdio.h>

// Compound assignments and increments of every operator at every width,
// on locals and through pointers, with int and floating right-hand sides.

void ints(int k)
{
    char c = 100;
    unsigned char uc = 200;
    short s = -300;
    unsigned short us = 60000;
    int i = -70000;
    unsigned u = 4000000000u;
    long long ll = -5000000000LL;
    unsigned long long ull = 18000000000000000000ULL;
    // Narrow types are computed as int and cut back on the store. With k = 3, c goes 100, 103, 94,
    // then 282 is stored as 26, and 26 / 3 gives 8.
    c += k; uc += k; s += k; us += k; i += k; u += k; ll += k; ull += k;
    printf("+= %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    c -= 3 * k; uc -= 3 * k; s -= 3 * k; us -= 3 * k; i -= 3 * k; u -= 3 * k; ll -= 3 * k; ull -= 3 * k;
    printf("-= %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    c *= k; uc *= k; s *= k; us *= k; i *= k; u *= k; ll *= k; ull *= k;
    printf("*= %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    // k must not be zero here, and the shifts below need it to be nonnegative and under 32.
    c /= k; uc /= k; s /= k; us /= k; i /= k; u /= k; ll /= k; ull /= k;
    printf("/= %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    // Adding 4 makes the divisor 7 or 5 for main's two calls. The remainder takes the sign of the
    // dividend: with k = 3, s is -306 and leaves -5.
    c %= k + 4; uc %= k + 4; s %= k + 4; us %= k + 4; i %= k + 4; u %= k + 4; ll %= k + 4; ull %= k + 4;
    printf("%%= %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    // The remainders are small, so the starting values are restored to give the shifts high bits
    // to lose.
    c = 100; uc = 200; s = -300; us = 60000; i = -70000; u = 4000000000u; ll = -5000000000LL;
    ull = 18000000000000000000ULL;
    c <<= k; uc <<= k; s <<= k; us <<= k; i <<= k; u <<= k; ll <<= k; ull <<= k;
    printf("<<= %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    // Bits cut off by the narrow stores do not return: with k = 3, uc goes from 200 to 1600,
    // stored as 64, and comes back as 8.
    c >>= k; uc >>= k; s >>= k; us >>= k; i >>= k; u >>= k; ll >>= k; ull >>= k;
    printf(">>= %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    c &= 0x5A + k; uc &= 0x5A + k; s &= 0x5A5A + k; us &= 0x5A5A + k; i &= 0x5A5A5A + k; u &= 0x5A5A5A + k;
    ll &= 0x5A5A5A5A5ALL + k; ull &= 0x5A5A5A5A5AULL + k;
    printf("&= %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    c |= 0x21 * k; uc |= 0x81; s |= 0x1001 * k; us |= 0x8001; i |= 0x10001 * k; u |= 0x80000001u;
    ll |= 0x100000001LL * k; ull |= 0x8000000000000001ULL;
    printf("|= %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    c ^= 0x7F; uc ^= k; s ^= 0x7FFF; us ^= k; i ^= -1; u ^= k; ll ^= -1; ull ^= k;
    printf("^= %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    // The constants exceed the narrow types, so only their low bits count: 1000 is 3 * 256 + 232,
    // which moves an 8-bit value by 232 modulo 256.
    c += 1000; uc -= 1000; s += 100000; us -= 100000; i += 3000000000u; u -= 5; ll += 0x100000000LL;
    ull -= 0xFFFFFFFFULL;
    printf("big %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
}

void steps(void)
{
    char c = 127;
    unsigned char uc = 255;
    short s = 32767;
    unsigned short us = 0;
    int i = 2147483647;
    unsigned u = 0;
    // All low 32 bits are set, so the increment must carry into the upper half, giving 4294967296,
    // and the later decrement must borrow back.
    long long ll = 4294967295LL;
    unsigned long long ull = 0;
    double d = 0.5;
    float f = -0.5f;
    int a, b;
    c++; uc++; s++; us--; i++; u--; ll++; ull--;
    printf("post %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    ++c; ++uc; --s; ++us; --i; ++u; --ll; ++ull;
    printf("pre %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
    d++; f--;
    printf("%.17g %.9g\n", d, f);
    ++d; --f;
    printf("%.17g %.9g\n", d, f);
    // The postfix form compares the old d, 2.5, and then stores 3.5; the prefix form compares the
    // new f, -3.5. Both tests give 1.
    a = d++ > 2.0;
    b = --f < -2.0;
    printf("%d %d %.17g %.9g\n", a, b, d, f);
}

void floats(double x, float y, int k)
{
    double d = 1.25;
    float f = 2.5f;
    d += x; f += y;
    printf("%.17g %.9g\n", d, f);
    d -= 0.125; f -= 0.125f;
    printf("%.17g %.9g\n", d, f);
    d *= x; f *= y;
    printf("%.17g %.9g\n", d, f);
    // The order matters: d is multiplied by f before f is squared.
    d *= f; f *= f;
    printf("%.17g %.9g\n", d, f);
    d /= 3.0; f /= 3.0f;
    printf("%.17g %.9g\n", d, f);
    d += k; f -= k;
    printf("%.17g %.9g\n", d, f);
    d += 1.0; f += 1.0f;
    printf("%.17g %.9g\n", d, f);
    d -= -0.0; f *= -1.0f;
    printf("%.17g %.9g\n", d, f);
}

// The pointers must refer to separate objects. In (*pi)++ the parentheses are needed, since *pi++
// would step the pointer instead of the int.
void through(int* pi, long long* pl, char* pc, unsigned short* ps, double* pd, float* pf, int k)
{
    *pi += k; *pl -= k; *pc += k; *ps -= k; *pd += k; *pf -= k;
    printf("%d %lld %d %d %.17g %.9g\n", *pi, *pl, *pc, *ps, *pd, *pf);
    (*pi)++; (*pl)--; ++*pc; --*ps; (*pd)++; --*pf;
    printf("%d %lld %d %d %.17g %.9g\n", *pi, *pl, *pc, *ps, *pd, *pf);
    *pi *= 3; *pl <<= 4; *pc |= 1; *ps ^= 0xFF; *pd *= 0.5; *pf /= 4.0f;
    printf("%d %lld %d %d %.17g %.9g\n", *pi, *pl, *pc, *ps, *pd, *pf);
    *pi >>= 1; *pl >>= k; *pc &= 0x0F; *ps %= 7; *pd -= 2.5; *pf += 0.75;
    // For main's call *ps is 253 before the remainder, 36 * 7 + 1, so 1 is left.
    printf("%d %lld %d %d %.17g %.9g\n", *pi, *pl, *pc, *ps, *pd, *pf);
}

int main()
{
    int i = 10;
    long long l = -20;
    char c = 'a';
    unsigned short s = 5;
    double d = 1.5;
    float f = 2.25f;
    int* p = &i;
    ints(3);
    ints(1);
    steps();
    floats(1.5, 0.5f, 2);
    floats(-3.0, 8.0f, -1);
    through(&i, &l, &c, &s, &d, &f, 2);
    printf("%d %lld %d %d %.17g %.9g\n", i, l, c, s, d, f);
    // Pointing one past i is allowed as long as it is not read; p is back on i before the
    // decrement, which takes 19 to 18.
    p += 1;
    p -= 1;
    (*p)--;
    printf("%d\n", *p);
    return 0;
}
