#include <stdio.h>
#include "check.h"

// Structure arguments whose value is the result of a call: each is held in a
// temporary of its own whole size until the call, so that none overlaps the
// next one or what lies beside it in the frame.
struct S8 { int a, b; };
struct S16 { long long a, b; };
struct S24 { double d; int i[4]; };
struct S3 { char c[3]; };

static struct S8 mk8(int k) { struct S8 s = {k, -k}; return s; }
static struct S16 mk16(int k) { struct S16 s = {k * 1000000000LL, -k}; return s; }
static struct S24 mk24(int k) { struct S24 s = {k * 0.5, {k, k + 1, k + 2, k + 3}}; return s; }
static struct S3 mk3(int k) { struct S3 s = {{(char)k, (char)(k + 1), (char)(k + 2)}}; return s; }
static struct S16 same16(struct S16 s) { return s; }
static struct S8 same8(struct S8 s) { return s; }
static struct S24 same24(struct S24 s) { return s; }
static struct S3 same3(struct S3 s) { return s; }

static long long sum8(struct S8 x, struct S8 y, int tail) { return x.a + 10LL * x.b + 100LL * y.a + 1000LL * y.b + tail; }
static long long sum16(struct S16 x, struct S16 y) { return x.a + x.b * 10 + y.a * 100 + y.b * 1000; }
static double sum24(struct S24 x, int k, struct S24 y)
{
    return x.d + x.i[0] + x.i[3] * 10 + k * 100 + y.d * 1000 + y.i[1] * 10000 + y.i[3] * 100000;
}
static long long one16(struct S16 x) { return x.a * 10 + x.b; }
static long long one8(struct S8 x) { return x.a * 10 + x.b; }
static int sum3(struct S3 x, struct S3 y, struct S3 z) { return x.c[0] + x.c[2] * 10 + y.c[1] * 100 + z.c[2] * 1000; }

// The hoisted argument is the last temporary of the frame: a short one would
// reach past the frame into what the function's return needs.
static long long last16(void)
{
    long long r[2];
    r[1] = one16(same16(mk16(7)));
    return r[1];
}

static long long last8(void)
{
    long long r[2];
    r[1] = one8(same8(mk8(8)));
    return r[1];
}

int main(void)
{
    long long guard = 0x1122334455667788LL;
    long long r[6];
    long long a = sum8(same8(mk8(1)), same8(mk8(2)), 7);
    long long b = sum16(same16(mk16(3)), same16(same16(mk16(4))));
    double c = sum24(same24(mk24(5)), 6, same24(mk24(7)));
    int d = sum3(same3(mk3(1)), same3(mk3(2)), same3(mk3(3)));
    r[0] = sum8(same8(mk8(3)), mk8(4), 0);
    r[1] = sum16(same16(mk16(1)), mk16(2));
    r[2] = (long long)sum24(mk24(1), 2, same24(mk24(3)));
    r[3] = sum3(mk3(4), same3(mk3(5)), mk3(6));
    r[4] = one16(same16(mk16(5)));
    r[5] = one8(same8(same8(mk8(6))));
    CHECK(a == 1 - 10 + 200 - 2000 + 7);
    CHECK(b == 3000000000LL - 30 + 400000000000LL - 4000);
    CHECK(c == 2.5 + 5 + 80 + 600 + 3500 + 80000 + 1000000);
    CHECK(d == 1 + 30 + 300 + 5000);
    CHECK(r[0] == 3 - 30 + 400 - 4000);
    CHECK(r[1] == 1000000000LL - 10 + 200000000000LL - 2000);
    CHECK(r[2] == (long long)(0.5 + 1 + 40 + 200 + 1500 + 40000 + 600000));
    CHECK(r[3] == 4 + 60 + 600 + 8000);
    CHECK(r[4] == 50000000000LL - 5);
    CHECK(r[5] == 60 - 6);
    CHECK(last16() == 70000000000LL - 7);
    CHECK(last8() == 80 - 8);
    CHECK(guard == 0x1122334455667788LL);
    printf("%lld %lld %.1f %d %lld %lld %lld %lld %lld %lld\n", a, b, c, d, r[0], r[1], r[2], r[3], r[4], r[5]);
    printf(failures ? "failures\n" : "all passed\n");
    return 0;
}
