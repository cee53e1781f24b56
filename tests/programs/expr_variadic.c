/*
 * Prints values through printf with many conversions, widths and argument types, so the result is
 * the text itself and nothing is checked in code. The show calls share counter, which makes the
 * moment of a side effect visible.
 */
#include <stdio.h>

int counter;
int seen;

void show(int v)
{
    seen = counter;
    printf("show %d sees %d\n", v, seen);
}

int get(int v) { return v; }
/* sizeof counts the terminating zero: "named" gives 6, and index 2 is 'm'. */
int named(void) { printf("%s %d %c\n", __FUNCTION__, (int)sizeof(__FUNCTION__), __FUNCTION__[2]); return 0; }

int main()
{
    char c = 'A';
    unsigned char uc = 250;
    short s = -1234;
    unsigned short us = 65000;
    int i = -42;
    unsigned u = 4000000000u;
    long long ll = -9000000000LL;
    unsigned long long ull = 18000000000000000000ULL;
    float f = 2.5f;
    double d = -0.125;
    const char* str = "text";

    printf("%d %i %u %x %X %o\n", i, i, u, u, 255, 8);
    printf("%c %c %d %d\n", c, 'z', c, uc);
    printf("%hd %hu %d %u\n", s, us, s, us);
    printf("%lld %llu %llx\n", ll, ull, ull);
    printf("[%5d] [%-5d] [%05d] [%+d]\n", 42, 42, 42, 42);
    printf("[%s] [%.2s] [%6s] [%-6s]\n", str, str, str, str);
    printf("%f %.3f %g %.1f\n", f, d, 0.5, f * 2);
    printf("%d%%\n", 50);
    printf("%d %d %d %d %d %d %d %d %d %d\n", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    printf("%s %d %s %lld %c\n", "mixed", get(7), str + 1, ll / 1000, c + 1);

    /* Side effects of an argument complete before the call. */
    counter = 5;
    /* Passes the old value 5, but show already sees 6. */
    show(counter++);
    show(++counter);
    /* Passes 7 while show sees 6. */
    show(counter--);
    printf("%d\n", counter);
    int first = __COUNTER__, second = __COUNTER__;
    printf("%d %d %s\n", first, second, __FUNCTION__);
    named();
    return 0;
}
