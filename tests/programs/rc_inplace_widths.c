/* In-place updates (compound assignments, ++ and --) of variables that a
   register holds, and values of every width kept in registers: each case
   stores a computed value (a register then holds it), changes the variable,
   and reads it again. */
#include <stdio.h>

int g_i;
unsigned short g_us;
long long g_ll;
signed char g_sc;

static int inc_local(int one) { int x = one + 4; x++; return x; }
/* Both operands read the decremented x, so one as 1 gives 4 * 10 + 4 = 44. */
static int dec_local(int one) { int x = one + 4; --x; return x * 10 + x; }
/* y keeps the 12 that x held before the subtraction, while x ends at 10, giving 1210. */
static int add_local(int one) { int x = one + 4; x += 7; int y = x; x -= 2; return y * 100 + x; }
static int shift_local(int one) { int x = one + 2; x <<= 3; int y = x; x >>= 1; return y * 100 + x; }
/* With one as 1, 15 & 6 leaves 6 for y; the OR makes x 0x36 and the XOR makes it 55, giving 6055. */
static int mask_local(int one) { int x = one + 14; x &= 6; int y = x; x |= 0x30; x ^= 1; return y * 1000 + x; }
/* The complement of -5 is 4, so the result is -500 + 4 = -496. */
static int neg_local(int one) { int x = one + 4; x = -x; int y = x; x = ~x; return y * 100 + x; }
static int inc_global(int one) { g_i = one + 8; g_i++; int y = g_i; g_i += 100; return y * 1000 + g_i; }
static int inc_through_pointer(int one) { int x; int *p = &x; x = one + 1; (*p)++; int y = x; *p += 20; return y * 100 + x; }
/* k must be 1, because a[1] is read whatever k is and only a[k] has been set; the result is then
   710. */
static int inc_element(int one, int k) { int a[3]; a[k] = one + 5; a[k]++; int y = a[k]; a[1] += 3; return y * 100 + a[1]; }
static int inc_member(int one) { struct { int a, b; } s, *p = &s; s.b = one + 2; p->b++; int y = s.b; s.b += 5; return y * 100 + s.b; }
/* With one as 1 the variable starts at 0xffff, so the first increment wraps it to 0 and the second
   makes it 1. */
static unsigned short ushort_wrap(int one) { g_us = (unsigned short)(one + 0xfffe); g_us++; g_us++; return g_us; }
static int ushort_value(int one) { unsigned short u = (unsigned short)(one + 0xfffe); u += 3; int w = u; return w; }
/* The first increment takes 0x100000000 to 0x100000001, and the later addition changes only the
   upper half, to 0x200000001. */
static long long long_inc(int one) { g_ll = one + 0xffffffffLL; g_ll++; long long y = g_ll; g_ll += 0x100000000LL; return y + g_ll; }
/* Incrementing 127 wraps to -128, and subtracting 2 wraps back to 126, so the result is -128000 +
   126 = -127874. */
static int char_wrap(int one) { g_sc = (signed char)(one + 126); g_sc++; int y = g_sc; g_sc -= 2; return y * 1000 + g_sc; }
static unsigned long long widen_unsigned(long long big) { unsigned u = (unsigned)big; unsigned long long w = u; return w; }
static long long widen_signed(long long big) { int i = (int)big; long long w = i; return w; }
static unsigned long long widen_param(unsigned u) { unsigned long long w = u; return w; }
/* The sum is cut to 32 bits before it widens: 0x123456789 gives 0x2345678a, which is added to
   itself for 0x468acf14. */
static unsigned long long widen_stored(long long big) { unsigned u; u = (unsigned)(big + 1); unsigned v = u; unsigned long long w = v; return w + u; }
/* The same 16 bits widen to -1 when signed and to 65535 when unsigned, so the sum is 65534. */
static int short_sign(int one) { short s = (short)(one - 2); int a = s; unsigned short us = (unsigned short)s; int b = us; return a + b; }
/* 200 does not fit a signed char and becomes -56, while the unsigned copy reads 200 again, giving
   -55800. */
static int char_sign(int one) { signed char c = (signed char)(one + 199); int a = c; unsigned char uc = (unsigned char)c; int b = uc; return a * 1000 + b; }
static double double_inc(int one) { double d = one + 0.5; d += 1.25; double e = d; d *= 2; return e * 100 + d; }
static float float_inc(int one) { float f = one + 0.5f; f++; float e = f; f -= 3; return e * 100 + f; }
static int float_bits(int one) { float f = (float)one; int bits = *(int *)&f; f += 1.0f; int bits2 = *(int *)&f; return bits2 - bits; }
/* Pointer steps count whole elements, so with one as 1 it reads 20 and then 30, giving 2030. */
static long long pointer_step(int one) { long long a[4] = {10, 20, 30, 40}; long long *p = a; p += one; long long x = *p; p++; return x * 100 + *p; }

int main(int argc, char **argv)
{
    (void)argv;
    int one = argc > 0 ? 1 : 0;
    long long big = 0x123456789LL;
    printf("%d %d %d %d %d %d\n", inc_local(one), dec_local(one), add_local(one), shift_local(one), mask_local(one),
           neg_local(one));
    printf("%d %d %d %d\n", inc_global(one), inc_through_pointer(one), inc_element(one, one), inc_member(one));
    printf("%d %d %lld %d\n", ushort_wrap(one), ushort_value(one), long_inc(one), char_wrap(one));
    printf("%llx %llx %llx %llx\n", widen_unsigned(big), (unsigned long long)widen_signed(big),
           widen_param((unsigned)big), widen_stored(big));
    /* The argument is computed in 64 bits as 0x1324567890, and the cast keeps 0x24567890. */
    printf("%llx\n", widen_param((unsigned)(big * 16 + 0xf0000000LL)));
    printf("%d %d\n", short_sign(one), char_sign(one));
    printf("%g %g %d %lld\n", double_inc(one), float_inc(one), float_bits(one), pointer_step(one));
    return 0;
}
