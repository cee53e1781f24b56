/*
 * Reads variable arguments in two ways, by a leading count of long long values and by a string of
 * kind letters.
 */
#include <stdio.h>
#include <stdarg.h>

long long sum(int n, ...)
{
    va_list ap;
    long long s = 0;
    int i;
    va_start(ap, n);
    for (i = 0; i < n; i++)
        s += va_arg(ap, long long);
    va_end(ap);
    return s;
}

int mixed(const char* kinds, ...)
{
    va_list ap;
    int r = 0;
    va_start(ap, kinds);
    /* Each letter must match the next argument's type; "ipidi" in main gives 1 + 1000 + 2 + 25 + 3
       = 1031. */
    for (; *kinds; kinds++) {
        if (*kinds == 'i') r += va_arg(ap, int);
        else if (*kinds == 'p') r += *va_arg(ap, int*);
        else if (*kinds == 'd') r += (int)(va_arg(ap, double) * 10);
    }
    va_end(ap);
    return r;
}

int main()
{
    int x = 1000;
    printf("%lld %lld %lld\n", sum(0), sum(1, 5LL), sum(7, 1LL, 2LL, 3LL, 4LL, 5LL, 6LL, 7000000000LL));
    printf("%d\n", mixed("ipidi", 1, &x, 2, 2.5, 3));
    printf("%d\n", mixed("dddddd", 0.1, 0.2, 0.3, 0.4, 0.5, 0.6));
    return 0;
}
