/* Values that must survive calls: recursion with many live locals,
   callbacks that write the caller's variables and globals through pointers,
   and double work with more locals than there are preserved xmm registers. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "check_values.h"

/* Counts calls of deep and, separately, the values above 2 that count_visit meets, so each user
   sets it to 0 first. */
int visits;
double weight = 1.0;

/* The arguments rotate one place per level and the first returns with n added: deep(40, 1, 2, 3,
   4, 5) calls deep(39, 2, 3, 4, 5, 41). Starting at n = 40 makes 41 visits; n must not be
   negative, since only 0 ends the recursion. */
static long long deep(int n, int a, int b, int c, int d, int e)
{
    int f = a + b, g = c - d, h = e * 2, i = n ^ a, j = b + c + n;
    visits++;
    if (n == 0)
        return f + g + h + i + j;
    long long below = deep(n - 1, b, c, d, e, a + n);
    /* every local must still hold its value after the call */
    return below + f - g + h * 3 - i + j + (f ^ g ^ h ^ i ^ j);
}

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

/* Both arguments must be non-negative for the recursion to end. The inner call's result becomes an
   argument of the outer one; ackermann(2, 3) gives 9. */
static int ackermann(int m, int n)
{
    if (m == 0)
        return n + 1;
    if (n == 0)
        return ackermann(m - 1, 1);
    return ackermann(m - 1, ackermann(m, n - 1));
}

typedef void (*visitor)(void* state, int value);

static void each(const int* values, int count, visitor v, void* state)
{
    for (int i = 0; i < count; i++)
        v(state, values[i]);
}

static void add_to(void* state, int value) { *(int*)state += value; }
static void count_visit(void* state, int value)
{
    (void)state;
    visits += value > 2;
}
static void scale_weight(void* state, int value)
{
    *(double*)state *= value;
    weight /= 2;
}

static void callbacks(void)
{
    const int values[5] = { 1, 2, 3, 4, 5 };
    int sum = 10;
    /* Copied before each() writes sum through its address, so the copy must stay 10 while sum
       becomes 10 + 15 = 25. */
    int before = sum;
    each(values, 5, add_to, &sum);
    CHECK(before, 10);
    CHECK(sum, 25);
    visits = 0;
    int v0 = visits;
    each(values, 5, count_visit, NULL);
    CHECK(v0, 0);
    CHECK(visits, 3);
    double prod = 1.0;
    weight = 64.0;
    double w0 = weight;
    each(values, 5, scale_weight, &prod);
    CHECK(w0 == 64.0, 1);
    CHECK(prod == 120.0, 1);
    /* Five halvings take 64 to 2. Powers of two, like the product 120, are exact in a double, so
       comparing with == is sound. */
    CHECK(weight == 2.0, 1);
    int (*fp)(int) = fib;
    int r = 0;
    for (int i = 0; i < 10; i++)
        r += fp(i);
    /* The sum of fib(0) to fib(9): 0+1+1+2+3+5+8+13+21+34 = 88. */
    CHECK(r, 88);
    printf("callbacks %d %d %.1f %.1f %d\n", sum, visits, prod, weight, r);
}

static int compares;
/* Subtraction gives the right sign here because the values lie between 1 and 9; operands far apart
   could overflow int. */
static int by_value(const void* a, const void* b)
{
    compares++;  /* a global written in callbacks from the library */
    return *(const int*)a - *(const int*)b;
}

static void library_callbacks(void)
{
    int v[8] = { 5, 3, 8, 1, 9, 2, 7, 4 };
    compares = 0;
    int before = compares;
    qsort(v, 8, sizeof v[0], by_value);
    int after_sort = compares;
    CHECK(before, 0);
    CHECK(after_sort > 0, 1);
    /* Sorted, the array is 1 2 3 4 5 7 8 9, so 1 * 100 + 9 = 109, and the search below finds 7 at
       index 5. */
    CHECK(v[0] * 100 + v[7], 109);
    int key = 7;
    int* hit = (int*)bsearch(&key, v, 8, sizeof v[0], by_value);
    CHECK(hit != NULL && *hit == 7, 1);
    CHECK(compares > after_sort, 1);
    printf("library %d %d %d\n", v[0], v[7], hit ? (int)(hit - v) : -1);
}

/* Twelve doubles stay live across the sqrt call, more than the ten registers xmm6 to xmm15 that
   64-bit Windows preserves, so some must be kept in memory. Statement order matters: b takes f's
   old value, l takes a's new one. */
static double many_doubles(int n)
{
    double a = 1, b = 0.5, c = 0.25, d = 2, e = 3, f = 0.1, g = 0.2, h = 0.3, i = 0.4, j = 0.5, k = 0.6, l = 0.7;
    for (int t = 1; t <= n; t++) {
        a += b * c;
        b = b * 0.999 + f;
        c -= d / (t + 10.0);
        d *= 1.0001;
        e += sqrt(e) * 0.001;  /* a call inside the loop */
        f = f * 0.5 + g;
        g += h * i;
        h = h * 0.9 + 0.01;
        i -= j * 0.001;
        j += k / t;
        k = k * 0.99;
        l += a * 0.0001;
    }
    return a + b + c + d + e + f + g + h + i + j + k + l;
}

/* Midpoint rule: fn is sampled at the centre of each strip, and steps must be above 0. For square
   over 0 to 3 the exact area is 9; 1000 steps fall about 0.00000225 short, which prints as
   8.999998. */
static double integrate(double (*fn)(double), double lo, double hi, int steps)
{
    double width = (hi - lo) / steps, sum = 0;
    for (int s = 0; s < steps; s++) {
        double x = lo + (s + 0.5) * width;
        sum += fn(x) * width;
    }
    return sum;
}

static double square(double x) { return x * x; }

static void float_pointers(void)
{
    double d = 2.0;
    double* pd = &d;
    /* Loaded before the store through pd, so a must keep 2.0 while d reads back as 3.0. */
    double a = d;
    *pd = 3.0;
    CHECK(a == 2.0, 1);
    CHECK(d == 3.0, 1);
    float fl = 1.5f;
    float* pf = &fl;
    float fa = fl;
    *pf += 1.0f;
    CHECK(fa == 1.5f, 1);
    CHECK(fl == 2.5f, 1);
    double arr[3] = { 1, 2, 3 };
    double* p = arr + 1;
    double m = arr[1];
    *p *= 10;
    CHECK(m == 2.0, 1);
    CHECK(arr[1] == 20.0, 1);
    printf("floats %.1f %.1f %.1f\n", d, fl, arr[1]);
}

int main(void)
{
    visits = 0;
    long long dv = deep(40, 1, 2, 3, 4, 5);
    printf("deep %lld %d\n", dv, visits);
    CHECK(fib(20), 6765);
    CHECK(ackermann(2, 3), 9);
    printf("fib %d ack %d\n", fib(20), ackermann(2, 3));
    callbacks();
    library_callbacks();
    printf("doubles %.6f\n", many_doubles(2000));
    printf("integral %.6f\n", integrate(square, 0.0, 3.0, 1000));
    float_pointers();
    /* The exit code is 0 either way, so the outcome shows only in the printed text. */
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
