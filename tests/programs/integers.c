/*
 * Prints results of integer arithmetic, shifts, comparisons, compound assignment and narrowing.
 */
#include <stdio.h>

int main()
{
    int a = 7;
    int b = -3;
    unsigned u = 4000000000u;
    unsigned v = 3;
    /* Division truncates toward zero: 7 / -3 is -2, remainder 1. */
    printf("%d %d %d %d %d\n", a + b, a - b, a * b, a / b, a % b);
    printf("%d %d %d\n", a << 3, -17 >> 2, a & 5);
    printf("%d %d %d\n", a | 8, a ^ 2, ~a);
    printf("%u %u %u\n", u / v, u % v, u + v);
    printf("%d %d %d %d\n", a < b, a > b, a == 7, a != 7);
    printf("%d %d %d\n", a && b, a || 0, !a);
    a += 5;
    a -= 2;
    a *= 3;
    a /= 4;
    a %= 5;
    printf("%d\n", a);
    a = 10;
    b = a++;
    printf("%d %d\n", a, b);
    b = ++a;
    printf("%d %d\n", a, b);
    b = a--;
    /* Here b is 12 and a drops from 11 to 10, giving 130. */
    b = b * 10 + --a;
    printf("%d %d\n", a, b);
    /* Prints as -56 where char is signed. */
    char c = 200;
    unsigned char uc = 200;
    printf("%d %d\n", c, uc);
    _int64 big = 1;
    big = big << 40;
    printf("%lld\n", big + 5);
    return 0;
}
