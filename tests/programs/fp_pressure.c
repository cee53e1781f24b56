/*
 * Evaluates long floating expressions whose operands come in as parameters, and prints the results
 * with enough digits to show a changed last bit. Two functions do it with twenty pairs each, in
 * double and in float, and a third mixes int operands and a call into the expression. The
 * functions share no state; main passes constants and prints what comes back.
 */
#include <stdio.h>

// More floating values live at once than there are xmm registers: the oldest
// move to temporary slots and come back.

double deep(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double x5, double y5, double x6, double y6, double x7, double y7, double x8, double y8, double x9, double y9, double x10, double y10, double x11, double y11, double x12, double y12, double x13, double y13, double x14, double y14, double x15, double y15, double x16, double y16, double x17, double y17, double x18, double y18, double x19, double y19)
{
    // The parentheses nest to the right, so no addition can finish before the innermost product is
    // known. Regrouping them to the left would leave just one running sum to hold.
    return (x0 * y0) + ((x1 * y1) + ((x2 * y2) + ((x3 * y3) + ((x4 * y4) + ((x5 * y5) + ((x6 * y6) + ((x7 * y7) + ((x8 * y8) + ((x9 * y9) + ((x10 * y10) + ((x11 * y11) + ((x12 * y12) + ((x13 * y13) + ((x14 * y14) + ((x15 * y15) + ((x16 * y16) + ((x17 * y17) + ((x18 * y18) + ((x19 * y19))))))))))))))))))));
}

float fdeep(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float x5, float y5, float x6, float y6, float x7, float y7, float x8, float y8, float x9, float y9, float x10, float y10, float x11, float y11, float x12, float y12, float x13, float y13, float x14, float y14, float x15, float y15, float x16, float y16, float x17, float y17, float x18, float y18, float x19, float y19)
{
    return (x0 - y0) + ((x1 - y1) + ((x2 - y2) + ((x3 - y3) + ((x4 - y4) + ((x5 - y5) + ((x6 - y6) + ((x7 - y7) + ((x8 - y8) + ((x9 - y9) + ((x10 - y10) + ((x11 - y11) + ((x12 - y12) + ((x13 - y13) + ((x14 - y14) + ((x15 - y15) + ((x16 - y16) + ((x17 - y17) + ((x18 - y18) + ((x19 - y19))))))))))))))))))));
}

// Doubles and ints live together, and a call in the middle.
double twice(double v) { return v + v; }

double mixed(double a, int i, double b, int j)
{
    // i - j and i + j are int operations, converted to double only where they meet a double. The
    // 0.5 keeps the last factor nonzero, but a = -1 or b = -2 would make the divisor zero.
    return (a * i) - ((b * j) + ((a - b) * ((i - j) + (twice(a) / ((a + 1.0) * (b + 2.0) * (i + j + 0.5))))));
}

int main()
{
    // Pair i is (i + 0.5) * (20.25 - i), exact in binary, and the twenty products add up to 1485.
    printf("%.17g\n", deep(0.5, 20.25, 1.5, 19.25, 2.5, 18.25, 3.5, 17.25, 4.5, 16.25, 5.5, 15.25, 6.5, 14.25, 7.5, 13.25, 8.5, 12.25, 9.5, 11.25, 10.5, 10.25, 11.5, 9.25, 12.5, 8.25, 13.5, 7.25, 14.5, 6.25, 15.5, 5.25, 16.5, 4.25, 17.5, 3.25, 18.5, 2.25, 19.5, 1.25));
    // Pair i gives 2i - 19.75, so the sum is 380 - 395 = -15.
    printf("%.9g\n", fdeep(0.5f, 20.25f, 1.5f, 19.25f, 2.5f, 18.25f, 3.5f, 17.25f, 4.5f, 16.25f, 5.5f, 15.25f, 6.5f, 14.25f, 7.5f, 13.25f, 8.5f, 12.25f, 9.5f, 11.25f, 10.5f, 10.25f, 11.5f, 9.25f, 12.5f, 8.25f, 13.5f, 7.25f, 14.5f, 6.25f, 15.5f, 5.25f, 16.5f, 4.25f, 17.5f, 3.25f, 18.5f, 2.25f, 19.5f, 1.25f));
    printf("%.17g %.17g\n", mixed(1.5, 3, -2.25, 7), mixed(-0.5, -4, 8.0, 2));
    return 0;
}
