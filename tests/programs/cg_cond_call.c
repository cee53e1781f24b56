/* A value held in a register while a conditional expression, && or || runs
   a call on one path only: the value is where the join expects it on both
   paths. */
#include <stdio.h>

unsigned char g_byte = 223;
int g_arr[6] = {1, 2, 3, 4, 5, 6};
static int calls;

static int *pick(int *a, int *b, int k) { calls++; return (k & 2) ? a : b; }
static int twice(int v) { calls++; return 2 * v; }

static int pointer_across_arm(int one, int k)
{
    unsigned char x3 = 6;
    unsigned char x4 = 253;
    int arr[5] = {9, 8, 7, 6, 5};
    unsigned char *p0 = &g_byte;
    unsigned char *p2 = &x3;
    *p2 = (unsigned char)((*p0 ? x4 : *p2) - *pick(&arr[k & 3], &g_arr[1], (x4 * arr[1]) ? *p0 : *pick(&arr[k & 3], &g_arr[1], k)));
    return x3 + one;
}

static long long values_across_arms(int a, int b)
{
    long long w = (long long)a * 1000;
    int v = a + b;
    return w + v * (a > b ? twice(b) : b - 1) + (b && twice(a) > 5) + (a || twice(b));
}

static int chain(int *p, int k)
{
    int base = p[k] + 1;
    return base + (k ? twice(p[0]) : p[1]) * (k > 1 ? p[2] : twice(p[3]));
}

int main(int argc, char **argv)
{
    (void)argv;
    int one = argc > 0;
    int data[4] = {3, 5, 7, 9};
    printf("%d %d\n", pointer_across_arm(one, 1), pointer_across_arm(one, 2));
    printf("%lld %lld %lld\n", values_across_arms(7, 2), values_across_arms(2, 7), values_across_arms(0, 0));
    printf("%d %d %d\n", chain(data, 0), chain(data, 1), chain(data, 2));
    printf("calls %d\n", calls);
    return 0;
}
