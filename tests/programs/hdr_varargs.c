/* Variable argument lists: functions of the program's own that read their
   arguments with va_arg, copy the list with va_copy, and forward it to
   vsnprintf and vprintf. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* Reads int, long long, double and pointer arguments in several mixes and lengths. A callee cannot
   see how many arguments it got, so each function relies on a count, a string of type letters, a
   format or a negative end mark. The longer calls also go past the four arguments that 64-bit
   Windows passes in registers. */
static int sum(int count, ...)
{
    va_list ap;
    int total = 0;
    int i;
    va_start(ap, count);
    for (i = 0; i < count; i++)
        total += va_arg(ap, int);
    va_end(ap);
    return total;
}

/* The letters must match the arguments in order and type. "ilds" with 5, 10000000000, 2.5 and
   "four" gives 5 + 10000000000 + 25 + 4. A char arrives promoted to int, so 'c' reads an int. */
static long long mixed(const char* kinds, ...)
{
    va_list ap;
    long long total = 0;
    va_start(ap, kinds);
    for (; *kinds; kinds++) {
        if (*kinds == 'i')
            total += va_arg(ap, int);
        else if (*kinds == 'l')
            total += va_arg(ap, long long);
        else if (*kinds == 'd')
            total += (long long)(va_arg(ap, double) * 10);
        else if (*kinds == 's')
            total += (long long)strlen(va_arg(ap, const char*));
        else if (*kinds == 'c')
            total += va_arg(ap, int);
    }
    va_end(ap);
    return total;
}

static int format(char* out, size_t size, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(out, size, fmt, ap);
    va_end(ap);
    return n;
}

/* The copy is taken before the first vprintf, which leaves ap unusable for a second pass. */
static void twice(const char* fmt, ...)
{
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    vprintf(fmt, ap);
    vprintf(fmt, again);
    va_end(again);
    va_end(ap);
}

/* A negative argument must end the list, or va_arg would read past it. */
static int longest(int first, ...)
{
    va_list ap;
    int best = first;
    int v;
    va_start(ap, first);
    while ((v = va_arg(ap, int)) >= 0)
        if (v > best)
            best = v;
    va_end(ap);
    return best;
}

int main(void)
{
    printf("%d %d %d\n", sum(0), sum(3, 1, 2, 3), sum(8, 1, 2, 3, 4, 5, 6, 7, 8));
    printf("%I64d\n", mixed("ilds", 5, 10000000000LL, 2.5, "four"));
    printf("%I64d\n", mixed("iiiiiiic", 1, 2, 3, 4, 5, 6, 7, 'A'));
    printf("%I64d\n", mixed("ddddd", 0.1, 0.2, 0.3, 0.4, 0.5));
    char buf[32];
    int n = format(buf, sizeof buf, "%s-%d-%c-%.1f", "x", 12, 'q', 3.75);
    printf("%s %d\n", buf, n);
    /* Stores "1234567" but returns 9, the full length. */
    n = format(buf, 8, "%d%d%d", 1234, 5678, 9);
    printf("%s %d\n", buf, n);
    twice("[%d %s]", 7, "seven");
    printf("\n%d\n", longest(3, 9, 4, 12, 1, -1));
    printf("done\n");
    return 0;
}
