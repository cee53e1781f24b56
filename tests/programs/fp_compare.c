/*
 * Compares pairs of doubles and floats, including signed zeros, infinities and NaN, and prints
 * each outcome as digits and sums. dcmp and fcmp take one pair through the same relations in
 * several forms, where each test adds its own power of two so that a sum shows which tests held.
 * truth and ftruth do likewise for a value used directly as a condition. main makes NaN and the
 * infinities by dividing by zero at run time, which relies on IEEE arithmetic.
 */
#include <stdio.h>

// Every relation of two doubles, as values and as branches (if, if-else,
// negated, in && and ||, loops).
void dcmp(double a, double b)
{
    int n = 0;
    printf("%d%d%d%d%d%d ", a < b, a <= b, a > b, a >= b, a == b, a != b);
    // Negating a relation is not the same as reversing it: with NaN, a >= b is 0 but !(a < b) is
    // 1.
    printf("%d%d%d%d%d%d ", !(a < b), !(a <= b), !(a > b), !(a >= b), !(a == b), !(a != b));
    // For 1.0 and 2.0 the sum is 1 + 2 + 32 = 35; with NaN only != holds and it is 32.
    if (a < b) n += 1;
    if (a <= b) n += 2;
    if (a > b) n += 4;
    if (a >= b) n += 8;
    if (a == b) n += 16;
    if (a != b) n += 32;
    printf("%d ", n);
    n = 0;
    // The else amounts are a hundred times larger, so both paths show: 1.0 and 2.0 give 1 + 2 +
    // 400 + 800 + 1600 + 32 = 2835.
    if (a < b) n += 1; else n += 100;
    if (a <= b) n += 2; else n += 200;
    if (a > b) n += 4; else n += 400;
    if (a >= b) n += 8; else n += 800;
    if (a == b) n += 16; else n += 1600;
    if (a != b) n += 32; else n += 3200;
    printf("%d ", n);
    n = 0;
    if (!(a < b)) n += 1;
    if (!(a <= b)) n += 2;
    if (!(a > b)) n += 4;
    if (!(a >= b)) n += 8;
    if (!(a == b)) n += 16;
    if (!(a != b)) n += 32;
    printf("%d ", n);
    n = 0;
    if (a < b || a == b) n += 1;
    if (a < b && b > a) n += 2;
    // Holds for equal values and for NaN, while the next test fails only for NaN. The group gives
    // 13 for equal operands and 4 with NaN.
    if (!(a < b) && !(a > b)) n += 4;
    if (a <= b || a >= b) n += 8;
    printf("%d ", n);
    // The operands never change, so the bound on n ends the loop: 3 when a < b, otherwise 0.
    n = 0;
    while (a < b && n < 3) n++;
    printf("%d ", n);
    // Runs to 5 when a < b and also with NaN, where the loop above stays at 0.
    n = 0;
    while (!(a >= b) && n < 5) n++;
    printf("%d ", n);
    printf("%d%d%d%d ", a < 1.0, 1.0 < a, a == 0.0, 0.0 != a);
    // At most one relation holds, giving 1, 2 or 4, and 0 with NaN.
    printf("%d\n", (a < b) + (a > b) * 2 + (a == b) * 4);
}

// Repeats the digit and branch groups of dcmp in float, without its combined conditions and loops.
void fcmp(float a, float b)
{
    int n = 0;
    printf("%d%d%d%d%d%d ", a < b, a <= b, a > b, a >= b, a == b, a != b);
    printf("%d%d%d%d%d%d ", !(a < b), !(a <= b), !(a > b), !(a >= b), !(a == b), !(a != b));
    if (a < b) n += 1;
    if (a <= b) n += 2;
    if (a > b) n += 4;
    if (a >= b) n += 8;
    if (a == b) n += 16;
    if (a != b) n += 32;
    printf("%d ", n);
    n = 0;
    if (a < b) n += 1; else n += 100;
    if (a <= b) n += 2; else n += 200;
    if (a > b) n += 4; else n += 400;
    if (a >= b) n += 8; else n += 800;
    if (a == b) n += 16; else n += 1600;
    if (a != b) n += 32; else n += 3200;
    printf("%d ", n);
    n = 0;
    if (!(a < b)) n += 1;
    if (!(a <= b)) n += 2;
    if (!(a > b)) n += 4;
    if (!(a >= b)) n += 8;
    if (!(a == b)) n += 16;
    if (!(a != b)) n += 32;
    printf("%d ", n);
    printf("%d%d%d%d\n", a < 1.0f, 1.0f < a, a == 0.0f, 0.0f != a);
}

// A floating value as a condition: NaN is true, both zeros false.
int truth(double d)
{
    int n = 0;
    if (d) n += 1;
    if (!d) n += 2;
    // ! binds tighter than *, so this adds 4 for a zero. In all, a true value returns 1 + 8 + 16 +
    // 32 = 57 and a zero 2 + 4 = 6.
    n += 4 * !d;
    n += 8 * (d && 1);
    n += 16 * (d || 0);
    while (d) {
        n += 32;
        // d does not change, so without the break a true value would loop forever.
        break;
    }
    return n;
}

int ftruth(float d)
{
    int n = 0;
    if (d) n += 1;
    if (!d) n += 2;
    n += 4 * !d;
    while (d) {
        n += 32;
        break;
    }
    return n;
}

int main()
{
    double zero = 0.0;
    double nan = zero / zero, inf = 1.0 / zero;
    float fzero = 0.0f;
    float fnan = fzero / fzero, finf = 1.0f / fzero;
    dcmp(1.0, 2.0);
    dcmp(2.0, 1.0);
    dcmp(1.5, 1.5);
    // The zeros compare equal despite their signs, so the relations match those of 1.5 and 1.5.
    dcmp(-0.0, 0.0);
    dcmp(nan, 1.0);
    dcmp(1.0, nan);
    dcmp(nan, nan);
    dcmp(inf, 1e308);
    dcmp(-inf, -1e308);
    dcmp(inf, inf);
    dcmp(-inf, inf);
    dcmp(inf, nan);
    fcmp(1.0f, 2.0f);
    fcmp(2.0f, 1.0f);
    fcmp(0.5f, 0.5f);
    fcmp(fnan, 1.0f);
    fcmp(1.0f, fnan);
    fcmp(fnan, fnan);
    fcmp(finf, 3e38f);
    fcmp(-finf, finf);
    fcmp(finf, fnan);
    printf("%d %d %d\n", nan != nan, nan == nan, inf == inf);
    // Prints 6 6 57 57 57, as NaN and the negative infinity count as true.
    printf("%d %d %d %d %d\n", truth(0.0), truth(-0.0), truth(2.5), truth(nan), truth(-inf));
    // ftruth has no && or || step, so true values return 33 and zeros 6.
    printf("%d %d %d %d\n", ftruth(0.0f), ftruth(-0.0f), ftruth(fnan), ftruth(0.5f));
    return 0;
}
