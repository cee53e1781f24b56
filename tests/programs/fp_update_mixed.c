#include <stdio.h>

// Compound assignments to integer and float lvalues with a wider floating
// right-hand side: the operation is made in the wider type and its result
// converted back.

void ints(double dk)
{
    char c = 2;
    unsigned char uc = 162;
    short s = -29624;
    unsigned short us = 930;
    int i = -1300950036;
    unsigned u = 2152335357u;
    long long ll = -387895134724LL;
    unsigned long long ull = 9223372033634074627ULL;
    c += dk; uc += dk; s -= dk; us -= dk; i *= dk; u /= dk; ll += dk; ull -= dk;
    printf("dk %d %d %d %d %d %u %lld %llu\n", c, uc, s, us, i, u, ll, ull);
}

void through(int* pi, long long* pl, char* pc, float* pf, double d)
{
    *pi += 2.75; *pl *= 1.5; *pc -= 0.5; *pf /= d;
    printf("%d %lld %d %.9g\n", *pi, *pl, *pc, *pf);
}

int main()
{
    int i = 19;
    long long l = -92;
    char c = 5;
    float f = 1.25f;
    ints(2.5);
    ints(-1.5);
    through(&i, &l, &c, &f, 3.0);
    return 0;
}
