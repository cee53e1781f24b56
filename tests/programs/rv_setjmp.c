/* setjmp and longjmp beside variables in preserved registers: volatile
   locals keep what they were given after the jump, and the busy variables of
   the functions above the jump's target get their registers back. */
#include <setjmp.h>
#include <stdio.h>

static jmp_buf target;

static int deep(int n, int limit)
{
    int a = n * 7, b = n + 100, i;
    for (i = 0; i < 3; i++) {
        a += b;
        b -= i;
    }
    if (n == limit)
        longjmp(target, a + b);
    return deep(n + 1, limit) + a - b;
}

/* Register variables of this caller survive a jump that ends below it. */
static int guarded(int limit)
{
    volatile int tries = 0;
    int r = setjmp(target);
    tries++;
    if (r == 0)
        return deep(0, limit);
    return r * 10 + tries;
}

static long long outer(int rounds)
{
    long long total = 0;
    int i, j = 3;
    double scale = 1.5;
    for (i = 0; i < rounds; i++) {
        total += guarded(i + 2) * j;
        j += 2;
        scale *= 1.25;
    }
    return total + (long long)(scale * 1000);
}

/* Volatile counters changed between setjmp and longjmp. */
static int counted(void)
{
    jmp_buf here;
    volatile int count = 0;
    volatile double sum = 0.0;
    int r = setjmp(here);
    count++;
    sum += 0.5;
    if (r < 4)
        longjmp(here, r + 1);
    return count * 100 + (int)(sum * 10);
}

int main(void)
{
    int k, busy = 0;
    printf("%lld\n", outer(6));
    for (k = 0; k < 3; k++)
        busy += counted() + k;
    printf("%d\n", busy);
    return 0;
}
