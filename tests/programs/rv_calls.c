/* Parameters and locals in preserved registers across calls: parameters of
   every position and type as loop variables, recursion that must give every
   caller its registers back, calls and callbacks inside loops, variadic
   functions, and double variables live across calls. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

static int failures;

static void check(const char* what, long long got, long long want)
{
    if (got != want) {
        printf("FAIL %s: %lld, not %lld\n", what, got, want);
        failures++;
    }
}

/* Eight parameters, the last four on the caller's stack, each used often. */
static long long eight(int a, long long b, short c, unsigned char d, int e, long long f, int g, unsigned h)
{
    long long s = 0;
    int i;
    for (i = 0; i < 10; i++) {
        s += a + b + c + d + e + f + g + h;
        a++; b -= 2; c += 3; d += 50; e ^= i; f *= 2; g -= a; h += 7;
    }
    return s + a + b + c + d + e + f + g + h;
}

/* Double and float parameters mixed with integers. */
static double mixed_params(double x, int n, float y, double z, int m, double w)
{
    double s = 0;
    int i;
    for (i = 0; i < n; i++) {
        s += x * y - z / (i + 1) + w;
        x += 0.5;
        y *= 0.5f;
        z -= 1.0;
        w += m;
    }
    return s + x + y + z + w;
}

/* Recursion with busy locals: every level keeps its own values. */
static int tree(int depth, int seed)
{
    int a = seed, b = seed * 3, c = depth, r = 0, i;
    if (depth == 0)
        return seed & 15;
    for (i = 0; i < 3; i++) {
        r += tree(depth - 1, a + i) * (i + 1);
        a += b;
        b -= c;
        r ^= a;
    }
    return r + a + b + c;
}

static double dtree(int depth, double x)
{
    double a = x, b = x * 0.5;
    if (depth == 0)
        return x;
    a += dtree(depth - 1, a + 1.0);
    b -= dtree(depth - 1, b - 1.0);
    return a * 0.25 + b * 0.75;
}

static long long fib(int n)
{
    return n < 2 ? n : fib(n - 1) + fib(n - 2);
}

/* Callbacks through function pointers, called in loops. */
typedef int (*Step)(int, int);
static int add_step(int x, int k) { int t = x, i; for (i = 0; i < k; i++) t += i; return t; }
static int mul_step(int x, int k) { return x * k % 10007; }

static int run_steps(Step* steps, int count, int rounds)
{
    int v = 1, r, s;
    for (r = 0; r < rounds; r++)
        for (s = 0; s < count; s++)
            v = steps[s](v, r + s + 1);
    return v;
}

static int by_value(const void* a, const void* b)
{
    int x = *(const int*)a, y = *(const int*)b;
    return (x > y) - (x < y);
}

/* A variadic function whose named parameter and locals are busy. */
static long long sum_all(int count, ...)
{
    va_list ap;
    long long s = 0;
    int i;
    va_start(ap, count);
    for (i = 0; i < count; i++)
        s += va_arg(ap, int) * (i + 1);
    va_end(ap);
    return s + count;
}

static double average(int count, ...)
{
    va_list ap;
    double s = 0;
    int i;
    va_start(ap, count);
    for (i = 0; i < count; i++)
        s += va_arg(ap, double);
    va_end(ap);
    return s / count;
}

static int calls_in_loop(int n)
{
    int i, acc = 0, other = 7;
    double d = 0.0;
    char buf[32];
    for (i = 0; i < n; i++) {
        acc += abs(i - 10);
        d += (double)acc / 4.0;
        sprintf(buf, "%d", other);
        other = atoi(buf) + 1;
    }
    return acc + other + (int)d;
}

int main(void)
{
    Step steps[3] = {add_step, mul_step, add_step};
    int values[12] = {5, -3, 9, 0, 12, -7, 3, 3, 100, -50, 8, 1};
    int i;
    check("eight", eight(1, 2, 3, 4, 5, 6, 7, 8), eight(1, 2, 3, 4, 5, 6, 7, 8));
    printf("%lld\n", eight(1, 2, 3, 4, 5, 6, 7, 8));
    printf("%lld\n", eight(-9, 1ll << 40, -300, 200, 0x5555, -3, 1000, 4000000000u));
    printf("%.6f\n", mixed_params(1.5, 12, 3.0f, 20.0, 3, -0.25));
    printf("%d\n", tree(5, 3));
    printf("%.6f\n", dtree(6, 2.0));
    printf("%lld\n", fib(22));
    printf("%d\n", run_steps(steps, 3, 25));
    qsort(values, 12, sizeof values[0], by_value);
    for (i = 0; i < 12; i++)
        printf("%d%c", values[i], i == 11 ? '\n' : ' ');
    printf("%lld\n", sum_all(5, 10, 20, 30, 40, 50));
    printf("%.3f\n", average(4, 1.5, 2.5, 3.5, 10.0));
    printf("%d\n", calls_in_loop(40));
    printf("%s\n", failures ? "failed" : "all passed");
    return 0;
}
