/* Structure copies whose source and destination are both indexed elements
   (a base and an index register each): in 32-bit code the two addresses, the
   count and both string registers are more than the free registers, so the
   copy must make room without losing either address. Each copy is checked
   byte by byte against the elements it came from. */
#include <stdint.h>
#include <string.h>
#include "check.h"

struct s44 { uint16_t e; int32_t w[10]; };
struct s48 { uint16_t e; int32_t w[11]; };
struct s64 { uint16_t e; int8_t b; int32_t w[14]; };
struct s100 { uint16_t e; int32_t w[24]; };
/* The shape of the first program that showed it: bit fields and a nested record. */
struct inner { unsigned : 1; unsigned : 0; unsigned x : 1; int16_t b; unsigned c; };
struct outer { uint16_t e; int16_t f; int8_t g; struct inner in; int32_t h; uint16_t c; int32_t i;
               unsigned : 11; signed y : 30; int32_t z; };

static struct s44 a44[4], b44[4];
static struct s48 a48[4], b48[4];
static struct s64 a64[4], b64[4];
static struct s100 a100[4], b100[4];
static struct outer ao[3], bo[3];
static struct { uint16_t e; } ia[4], ib[4];
static struct outer* po = &ao[0];

static void fill(void* p, size_t n, int seed)
{
    unsigned char* b = (unsigned char*)p;
    for (size_t i = 0; i < n; i++)
        b[i] = (unsigned char)(seed * 31 + i * 7 + 1);
}

static int same(const void* x, const void* y, size_t n)
{
    const unsigned char* a = (const unsigned char*)x;
    const unsigned char* b = (const unsigned char*)y;
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return 0;
    return 1;
}

static struct outer made(int k)
{
    struct outer o = bo[k % 3];
    o.z += k;
    return o;
}

static int32_t sum48(int k, struct s48 v, int m) { return k + v.w[0] + v.w[10] + v.e + m; }

/* In loops whose counters may live in registers, fewer are left for the copies. */
static int loop_copies(int n)
{
    int bad = 0;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            int k = (i + j) % n, l = (i * j) % n;
            a48[i] = b48[k];
            ao[j % 3] = bo[l % 3];
            bad += !same(&a48[i], &b48[k], sizeof a48[i]) + !same(&ao[j % 3], &bo[l % 3], sizeof ao[0]);
            bad += (a100[k] = b100[l]).w[23] != b100[l].w[23];
        }
    return bad;
}

static int pointer_copies(struct s64* pa, const struct s64* pb, int n)
{
    int bad = 0;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            pa[i * n + j] = pb[(i + j) % n];
            bad += !same(&pa[i * n + j], &pb[(i + j) % n], sizeof *pa);
        }
    return bad;
}

int main(void)
{
    fill(b44, sizeof b44, 1);
    fill(b48, sizeof b48, 2);
    fill(b64, sizeof b64, 3);
    fill(b100, sizeof b100, 4);
    fill(bo, sizeof bo, 5);
    /* The indexes come from fields of other arrays. */
    for (int k = 0; k < 4; k++) {
        ia[k].e = (uint16_t)(3 - k);
        ib[k].e = (uint16_t)k;
    }
    for (int k = 0; k < 4; k++) {
        a44[ia[k].e] = b44[ib[k].e];
        a48[ia[k].e] = b48[ib[k].e];
        a64[ia[k].e] = b64[ib[k].e];
        a100[ia[k].e] = b100[ib[k].e];
    }
    for (int k = 0; k < 4; k++) {
        CHECK(same(&a44[3 - k], &b44[k], sizeof a44[k]));
        CHECK(same(&a48[3 - k], &b48[k], sizeof a48[k]));
        CHECK(same(&a64[3 - k], &b64[k], sizeof a64[k]));
        CHECK(same(&a100[3 - k], &b100[k], sizeof a100[k]));
    }

    /* The copy's value used in a larger expression, other values held meanwhile. */
    int j = 1, i = 2;
    int32_t v = j * 5 + (a48[i] = b48[j]).w[3] + i * 7;
    CHECK(v == j * 5 + b48[1].w[3] + i * 7);
    CHECK(same(&a48[2], &b48[1], sizeof a48[2]));
    v = (a100[ib[3].e - 1] = b100[ia[1].e]).w[23] - (a44[j + 1] = b44[i + 1]).w[9];
    CHECK(v == b100[2].w[23] - b44[3].w[9]);
    CHECK(same(&a100[2], &b100[2], sizeof a100[2]));
    CHECK(same(&a44[2], &b44[3], sizeof a44[2]));

    /* An indexed element passed by value between other arguments. */
    CHECK(sum48(j * 3, b48[ib[i].e], i + 4) == j * 3 + b48[2].w[0] + b48[2].w[10] + b48[2].e + i + 4);

    /* The record of bit fields, copied between indexed elements and through a pointer. */
    ao[bo[0].e % 3] = bo[bo[2].e % 3];
    CHECK(same(&ao[bo[0].e % 3], &bo[bo[2].e % 3], sizeof ao[0]));
    for (int k = 0; k < 3; k++) {
        po[bo[k].f & 1 ? 1 : 2] = bo[(k + bo[k].g) & 1];
        CHECK(same(&ao[bo[k].f & 1 ? 1 : 2], &bo[(k + bo[k].g) & 1], sizeof ao[0]));
    }
    *po = made(ao[1].e + 2);
    struct outer want = made(ao[1].e + 2);
    CHECK(same(po, &want, sizeof want));

    CHECK(loop_copies(4) == 0);
    struct s64 grid[4];
    CHECK(pointer_copies(grid, b64, 2) == 0);

    printf("%d %d %d\n", (int)sizeof(struct outer), a48[2].w[3] & 0xFF, ao[0].z & 0xFFF);
    printf("block copies under register pressure: %d failures\n", failures);
    return 0;
}
