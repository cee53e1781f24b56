/*
 * Each from_ function takes one value, converts it to the other types by initialising a local of
 * each, and prints one line: a tag for the source type, the value, a colon and the results from
 * narrow to wide. Float and double results go through pf and pd, which choose between decimal
 * digits and raw bits. main feeds in values near the limits of the types, then calls small
 * functions that convert on return. Nothing is compared here and main returns 0 whatever is
 * printed, so the output text is the result.
 */
#include <stdio.h>

// Conversions between every pair of char, unsigned char, short, unsigned
// short, int, unsigned, long long, unsigned long long, float and double,
// made by assignments, arguments and returns. Values past 1e15 (1e8 for floats) are
// shown by their bits, which every C library prints alike.

void pd(double d)
{
    void* v = &d;
    unsigned long long* bits = v;
    // A NaN fails both comparisons and so prints as bits, as infinities and large values do: 2^63
    // shows as #43e0000000000000. Inside the range 17 significant digits identify a double
    // exactly, and -0.0 keeps its sign as -0.
    if (d > -1e15 && d < 1e15)
        printf(" %.17g", d);
    else
        printf(" #%llx", *bits);
}

void pf(float f)
{
    void* v = &f;
    unsigned* bits = v;
    double d = f;
    // Nine significant digits are enough to identify a float. 2^31 lies outside the range and
    // shows as #4f000000.
    if (f > -1e8f && f < 1e8f)
        printf(" %.9g", d);
    else
        printf(" #%x", *bits);
}

// A conversion to an integer drops the fraction towards zero: 1.9 gives 1 and -1.9 gives -1 in
// int.
void from_double(double d)
{
    char c = d;
    unsigned char uc = d;
    short s = d;
    unsigned short us = d;
    int i = d;
    unsigned u = d;
    long long ll = d;
    unsigned long long ull = d;
    // This rounds instead of truncating: 2147483647.0 becomes 2^31 as a float, while 1e-300 is too
    // small and becomes 0.
    float f = d;
    printf("d");
    pd(d);
    printf(":");
    printf(" %d", c);
    printf(" %d", uc);
    printf(" %d", s);
    printf(" %d", us);
    printf(" %d", i);
    printf(" %u", u);
    printf(" %lld", ll);
    printf(" %llu", ull);
    pf(f);
    printf("\n");
}

void from_float(float f)
{
    float g = f;
    char c = f;
    unsigned char uc = f;
    short s = f;
    unsigned short us = f;
    int i = f;
    unsigned u = f;
    long long ll = f;
    unsigned long long ull = f;
    // Widening is exact, so handing d to pf below turns it back into the same float.
    double d = f;
    printf("f");
    pf(d);
    printf(":");
    printf(" %d", c);
    printf(" %d", uc);
    printf(" %d", s);
    printf(" %d", us);
    printf(" %d", i);
    printf(" %u", u);
    printf(" %lld", ll);
    printf(" %llu", ull);
    pd(d);
    printf("\n");
}

// Narrowing keeps the low bits: 65537 gives 1 in char and short but stays 65537 in int.
void from_ll(long long v)
{
    char c = v;
    unsigned char uc = v;
    short s = v;
    unsigned short us = v;
    int i = v;
    unsigned u = v;
    unsigned long long ull = v;
    // Both are converted from v itself, so each is rounded once. 9007199254740993 is 2^53 + 1, a
    // tie that goes to 2^53 as a double.
    float f = v;
    double d = v;
    printf("ll");
    printf(" %lld", v);
    printf(":");
    printf(" %d", c);
    printf(" %d", uc);
    printf(" %d", s);
    printf(" %d", us);
    printf(" %d", i);
    printf(" %u", u);
    printf(" %llu", ull);
    pf(f);
    pd(d);
    printf("\n");
}

// From 2^63 up the long long result is negative, but float and double must still see a positive
// value: 2^64 - 1 rounds to 2^64 in both.
void from_ull(unsigned long long v)
{
    char c = v;
    unsigned char uc = v;
    short s = v;
    unsigned short us = v;
    int i = v;
    unsigned u = v;
    long long ll = v;
    float f = v;
    double d = v;
    printf("ull");
    printf(" %llu", v);
    printf(":");
    printf(" %d", c);
    printf(" %d", uc);
    printf(" %d", s);
    printf(" %d", us);
    printf(" %d", i);
    printf(" %u", u);
    printf(" %lld", ll);
    pf(f);
    pd(d);
    printf("\n");
}

// The sign is extended before the value is taken as unsigned, so -1 gives 255, 65535, 4294967295
// and 18446744073709551615. 16777217 needs 25 bits: the double holds it, the float becomes
// 16777216.
void from_int(int v)
{
    char c = v;
    unsigned char uc = v;
    short s = v;
    unsigned short us = v;
    unsigned u = v;
    long long ll = v;
    unsigned long long ull = v;
    float f = v;
    double d = v;
    printf("i");
    printf(" %d", v);
    printf(":");
    printf(" %d", c);
    printf(" %d", uc);
    printf(" %d", s);
    printf(" %d", us);
    printf(" %u", u);
    printf(" %lld", ll);
    printf(" %llu", ull);
    pf(f);
    pd(d);
    printf("\n");
}

// Widening fills with zeros: 4294967295 is -1 as an int but stays 4294967295 as a long long.
void from_uint(unsigned v)
{
    char c = v;
    unsigned char uc = v;
    short s = v;
    unsigned short us = v;
    int i = v;
    long long ll = v;
    unsigned long long ull = v;
    float f = v;
    double d = v;
    printf("u");
    printf(" %u", v);
    printf(":");
    printf(" %d", c);
    printf(" %d", uc);
    printf(" %d", s);
    printf(" %d", us);
    printf(" %d", i);
    printf(" %lld", ll);
    printf(" %llu", ull);
    pf(f);
    pd(d);
    printf("\n");
}

// -32768 has a zero low byte, so both char results are 0, while unsigned gives 4294934592.
void from_short(short v)
{
    char c = v;
    unsigned char uc = v;
    unsigned short us = v;
    int i = v;
    unsigned u = v;
    long long ll = v;
    unsigned long long ull = v;
    float f = v;
    double d = v;
    printf("s");
    printf(" %d", v);
    printf(":");
    printf(" %d", c);
    printf(" %d", uc);
    printf(" %d", us);
    printf(" %d", i);
    printf(" %u", u);
    printf(" %lld", ll);
    printf(" %llu", ull);
    pf(f);
    pd(d);
    printf("\n");
}

// 65535 turns into -1 as a short and stays 65535 in the wider types.
void from_ushort(unsigned short v)
{
    char c = v;
    unsigned char uc = v;
    short s = v;
    int i = v;
    unsigned u = v;
    long long ll = v;
    unsigned long long ull = v;
    float f = v;
    double d = v;
    printf("us");
    printf(" %d", v);
    printf(":");
    printf(" %d", c);
    printf(" %d", uc);
    printf(" %d", s);
    printf(" %d", i);
    printf(" %u", u);
    printf(" %lld", ll);
    printf(" %llu", ull);
    pf(f);
    pd(d);
    printf("\n");
}

// With a signed plain char, -128 gives 128, then 65408 as unsigned short and 4294967168 as
// unsigned.
void from_char(char v)
{
    unsigned char uc = v;
    short s = v;
    unsigned short us = v;
    int i = v;
    unsigned u = v;
    long long ll = v;
    unsigned long long ull = v;
    float f = v;
    double d = v;
    printf("c");
    printf(" %d", v);
    printf(":");
    printf(" %d", uc);
    printf(" %d", s);
    printf(" %d", us);
    printf(" %d", i);
    printf(" %u", u);
    printf(" %lld", ll);
    printf(" %llu", ull);
    pf(f);
    pd(d);
    printf("\n");
}

void from_uchar(unsigned char v)
{
    char c = v;
    short s = v;
    unsigned short us = v;
    int i = v;
    unsigned u = v;
    long long ll = v;
    unsigned long long ull = v;
    float f = v;
    double d = v;
    printf("uc");
    printf(" %d", v);
    printf(":");
    printf(" %d", c);
    printf(" %d", s);
    printf(" %d", us);
    printf(" %d", i);
    printf(" %u", u);
    printf(" %lld", ll);
    printf(" %llu", ull);
    pf(f);
    pd(d);
    printf("\n");
}

// Values computed in registers and converted on the way to their use.
double half(int v) { return v / 2; }
// The division is done on unsigned integers first: 4000000000 gives 1333333333, which the return
// rounds to 1333333376.
float third(unsigned v) { return v / 3; }
// The sum wraps at 32 bits before it is widened: 3000000000 gives 1705032704, not 6000000000.
unsigned long long twice(unsigned v) { return v + v; }
// The difference wraps too: 1 - 2 is 2^64 - 1, returned as the double 2^64.
double udiff(unsigned long long a, unsigned long long b) { return a - b; }
int trunc_sum(double a, double b) { return a + b; }
unsigned long long big_sum(double a, double b) { return a + b; }

int main()
{
    double p31 = 2147483648.0, p32 = 4294967296.0, p63 = 9223372036854775808.0;
    from_double(0.0);
    from_double(-0.0);
    from_double(1.9);
    from_double(-1.9);
    from_double(-1.0);
    from_double(127.5);
    from_double(300.75);
    from_double(-300.75);
    from_double(65535.0);
    from_double(2147483647.0);
    from_double(p31 - 1.0);
    from_double(p31);
    from_double(-p31);
    from_double(p32 - 1.0);
    from_double(p32);
    from_double(p63);
    from_double(p63 * 1.5);
    from_double(18446744073709549568.0);
    from_double(18446744073709551615.0);
    from_double(-p63);
    from_double(1e-300);
    from_double(3.4028234663852886e38);
    from_float(0.5f);
    from_float(-2.75f);
    from_float(255.0f);
    from_float(3e9f);
    from_float(-3e9f);
    from_float(2147483648.0f);
    from_float(9.2233720e18f);
    from_float(1e19f);
    from_float(1.8446743e19f);
    from_float(16777217.0f);
    from_ll(0);
    from_ll(-1);
    from_ll(255);
    from_ll(65537);
    from_ll(2147483648LL);
    from_ll(-2147483649LL);
    from_ll(4294967296LL);
    from_ll(9007199254740993LL);
    from_ll(9223372036854775807LL);
    from_ll(-9223372036854775807LL - 1);
    from_ull(0);
    from_ull(4294967295ULL);
    from_ull(4294967296ULL + 5);
    from_ull(9223372036854775807ULL);
    from_ull(9223372036854775808ULL);
    // Doubles are 2048 apart here. 2^63 + 1025 is just past halfway and rounds up to 2^63 + 2048;
    // the next value, 2^63 + 2049, rounds down to the same double.
    from_ull(9223372036854776833ULL);
    from_ull(9223372036854777857ULL);
    from_ull(18446744073709551615ULL);
    // 2^64 - 1024 is a tie between 2^64 - 2048 and 2^64, and ties to even give 2^64.
    from_ull(18446744073709550592ULL);
    from_ull(16777217ULL);
    from_int(0);
    from_int(-1);
    from_int(127);
    from_int(128);
    from_int(-129);
    from_int(32768);
    from_int(-32769);
    from_int(2147483647);
    from_int(-2147483647 - 1);
    from_int(16777217);
    from_uint(0);
    from_uint(200);
    from_uint(65535);
    from_uint(2147483648u);
    from_uint(4294967295u);
    from_uint(4294967041u);
    from_short(-1);
    from_short(-32768);
    from_short(32767);
    from_short(200);
    from_ushort(65535);
    from_ushort(32768);
    from_ushort(255);
    from_char(-128);
    from_char(-1);
    from_char(127);
    from_uchar(255);
    from_uchar(128);
    pd(half(7)), pd(half(-7)), pf(third(4000000000u)), pf(third(10));
    printf("\n%llu %llu", twice(3000000000u), twice(7));
    pd(udiff(10, 3)), pd(udiff(1, 2));
    printf("\n");
    printf("%d %d %llu %llu\n", trunc_sum(1.75, 2.5), trunc_sum(-1.75, -2.5), big_sum(p63, p63 - 4096.0),
           big_sum(1.5, 2.5));
    return 0;
}
