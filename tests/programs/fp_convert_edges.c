#include <float.h>
#include <stdio.h>
#include "check.h"

// Conversions at the edges of the 64-bit ranges, done by the generated code
// (through volatile variables) and folded (constants): unsigned 64-bit values
// from 2^63 up in both directions, one rounding from a 64-bit integer to
// float and double, and unsigned int beyond the int range.
unsigned int _controlfp(unsigned int value, unsigned int mask);

struct Exact {
    double d;
    unsigned long long u;
};

// Doubles that an unsigned 64-bit integer holds exactly.
static const struct Exact exact[] = {
    {0.0, 0ULL},
    {2.0, 2ULL},
    {4294967296.0, 4294967296ULL},
    {9223372036854774784.0, 9223372036854774784ULL},    // 2^63 - 1024
    {9223372036854775808.0, 9223372036854775808ULL},    // 2^63
    {9223372036854777856.0, 9223372036854777856ULL},    // 2^63 + 2048
    {1e19, 10000000000000000000ULL},
    {18446744073709549568.0, 18446744073709549568ULL},  // 2^64 - 2048
};

struct Round {
    unsigned long long u;
    double d;  // the nearest double, ties to even
    float f;   // the nearest float, rounded once
};

static const struct Round rounds[] = {
    {9223372036854776833ULL, 9223372036854777856.0, 9223372036854775808.0f},   // 2^63 + 1025
    {9223372036854776832ULL, 9223372036854775808.0, 9223372036854775808.0f},   // 2^63 + 1024: tie
    {9223372036854778880ULL, 9223372036854779904.0, 9223372036854775808.0f},   // 2^63 + 3072: tie
    {9223372586610589697ULL, 9223372586610589696.0, 9223373136366403584.0f},   // 2^63 + 2^39 + 1
    {9223372586610589696ULL, 9223372586610589696.0, 9223372036854775808.0f},   // 2^63 + 2^39: tie
    {18446744073709551615ULL, 18446744073709551616.0, 18446744073709551616.0f}, // 2^64 - 1
    {4611686293305294849ULL, 4611686293305294848.0, 4611686568183201792.0f},    // 2^62 + 2^38 + 1
};

static void exact_values(void)
{
    int i, n = sizeof exact / sizeof exact[0];
    for (i = 0; i < n; i++) {
        volatile double d = exact[i].d;
        volatile unsigned long long u = exact[i].u;
        volatile float f = (float)exact[i].d;
        unsigned long long from_d = (unsigned long long)d;
        double back = (double)u;
        CHECK(from_d == exact[i].u);
        CHECK(back == exact[i].d);
        // A float that rounded up to 2^64 has no unsigned 64-bit value.
        if ((double)f == exact[i].d) {
            unsigned long long from_f = (unsigned long long)f;
            CHECK(from_f == exact[i].u);
            printf("%.0f -> %llu -> %.0f, float %llu\n", d, from_d, back, from_f);
        } else {
            printf("%.0f -> %llu -> %.0f\n", d, from_d, back);
        }
    }
}

static void one_rounding(void)
{
    int i, n = sizeof rounds / sizeof rounds[0];
    for (i = 0; i < n; i++) {
        volatile unsigned long long u = rounds[i].u;
        double d = (double)u;
        float f = (float)u;
        CHECK(d == rounds[i].d);
        CHECK(f == rounds[i].f);
        printf("%llu -> %.0f %.0f\n", u, d, (double)f);
    }
}

static void truncated(void)
{
    static const double values[] = {2.75, -2.75, 4503599627370495.5, 13835058055282163712.0};
    static const unsigned long long want[] = {2ULL, 0ULL, 4503599627370495ULL, 13835058055282163712ULL};
    int i;
    for (i = 0; i < 4; i++) {
        volatile double d = values[i];
        if (d < 0) {
            CHECK((long long)d == -2);
            continue;
        }
        CHECK((unsigned long long)d == want[i]);
        printf("%.1f %llu\n", d, (unsigned long long)d);
    }
}

static void folded(void)
{
    CHECK((unsigned long long)1e19 == 10000000000000000000ULL);
    CHECK((unsigned long long)9223372036854775808.0 == 9223372036854775808ULL);
    CHECK((unsigned long long)18446744073709549568.0 == 18446744073709549568ULL);
    CHECK((unsigned long long)9223372036854774784.0 == 9223372036854774784ULL);
    CHECK((unsigned long long)1e19f == 9999999980506447872ULL);
    CHECK((unsigned)3e9 == 3000000000u);
    CHECK((unsigned)4294967295.0 == 4294967295u);
    CHECK((long long)-9223372036854775808.0 == -9223372036854775807LL - 1);
    unsigned long long a = 1e19;
    unsigned b = 3e9;
    printf("%llu %u\n", a, b);
}

static void unsigned_int(void)
{
    static const unsigned values[] = {0u, 2147483647u, 2147483648u, 3000000000u, 4294967295u};
    int i;
    for (i = 0; i < 5; i++) {
        volatile unsigned v = values[i];
        double d = v;
        float f = v;
        volatile double back = d;
        CHECK((unsigned)back == values[i]);
        printf("%u %.0f %.0f %u\n", v, d, (double)f, (unsigned)back);
    }
}

// Conversions truncate whatever rounding the control word asks for, and
// leave the control word as it was.
static void rounding_control(void)
{
    static const unsigned modes[] = {_RC_UP, _RC_DOWN, _RC_NEAR};
    int i;
    unsigned saved = _controlfp(0, 0);
    for (i = 0; i < 3; i++) {
        volatile double up = 2.9, down = -2.9, big = 13835058055282163712.0;
        volatile float f = 2.75f;
        _controlfp(modes[i], _MCW_RC);
        CHECK((int)up == 2);
        CHECK((int)down == -2);
        CHECK((long long)down == -2);
        CHECK((unsigned)up == 2u);
        CHECK((unsigned long long)big == 13835058055282163712ULL);
        CHECK((short)f == 2);
        CHECK((_controlfp(0, 0) & _MCW_RC) == modes[i]);
    }
    _controlfp(saved, _MCW_RC);
}

int main(void)
{
    exact_values();
    one_rounding();
    truncated();
    folded();
    unsigned_int();
    rounding_control();
#if !defined(_WIN64)
    // The same with the x87 unit at double precision: the results do not change.
    _controlfp(_PC_53, _MCW_PC);
    one_rounding();
#else
    one_rounding();
#endif
    printf(failures ? "failures\n" : "all passed\n");
    return 0;
}
