/* A compare whose value is wanted while every byte register is taken: the
   register for its result moves an operand of the compare itself to the
   stack, and the compare must read that operand back, not the register. */
#include <stdint.h>
#include "check.h"

static int id(int a) { return a; }
static int16_t mod16(int16_t a, int16_t b) { return b == 0 ? a : a % b; }
static uint8_t add8(uint8_t a, uint8_t b) { return a + b; }
static uint32_t div32(uint32_t a, uint32_t b) { return b == 0 ? a : a / b; }

static int g[6] = { 1, 2, 3, 4, 5, 6 };
static unsigned char c = 254;
static int* q[1];
static int** pq = &q[0];

static int sum_after(int k) { return g[k] + id((0 == (void*)0) | id(c > g[k])); }
static int differs(int k) { return g[k] != id((0 == (void*)0) | id((0 <= (c = (pq != &q[0]))) > g[k])); }
static int below(int k) { return g[k] - id((0 == (void*)0) + id(c < g[k]) * 2 + id(g[k] >= c) * 4); }

static int nested(int k)
{
    int16_t zero = 0;
    int32_t kept = 4;
    for (int i = k; i >= 0; i--)
        g[0] = (g[i] != mod16(((0 == (void*)0) | (add8((kept = div32(((0 <= (c = (pq != &q[0]))) > g[i]), zero)),
                                                        g[i]) > 0x28)),
                              1));
    return kept * 100 + g[0] * 10 + c;
}

int main(void)
{
    int s = 0, d = 0, b = 0;
    for (int k = 0; k < 6; k++) {
        c = (unsigned char)(k * 50);
        s = s * 3 + sum_after(k);
        b = b * 3 + below(k);
    }
    for (int k = 0; k < 6; k++) {
        c = 7;
        d = d * 2 + differs(k);
    }
    CHECK(s == 907);
    CHECK(d == 31);
    CHECK(b == -1279);
    CHECK(nested(5) == 10);
    printf("%d %d %d %d\n", s, d, b, nested(3));
    printf("spilled compare operands: %d failures\n", failures);
    return 0;
}
