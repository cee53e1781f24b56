/* Old-style function definitions: an identifier list, then the declarations of its
   names; a name that no declaration names is an int. */
#include <stdio.h>
#include <string.h>

struct pair { int a, b; };

int sum_of();               /* a declaration without parameters, defined below */
static double scale();

int add(a, b)
int a;
char *b;
{
    return a + b[0];
}

/* One declaration for several parameters, in another order than the list's. */
long mix(x, y, z)
    char z;
    int x, y;
{
    return x * 100 + y * 10 + z;
}

/* Parameters that no declaration names are ints. */
int implicit(first, second, third)
    short second;
{
    return first - second + third;
}

int none(a, b) { return a * b; }

/* Arrays, pointers to functions, structures and pointers to pointers. */
int apply(fn, values, count)
    int (*fn)(int);
    int values[];
    unsigned count;
{
    int total = 0;
    unsigned i;
    for (i = 0; i < count; i++)
        total += fn(values[i]);
    return total;
}

static int twice(v) int v; { return 2 * v; }

int pair_sum(p, q)
    struct pair p;
    struct pair *q;
{
    return p.a + p.b + q->a + q->b;
}

int first_length(words, n) char **words; int n;
{
    /* a comment between the list and the body */
    return n > 0 ? (int)strlen(words[0]) : -1;
}

int sum_of(n)
    int n;
{
    return n <= 0 ? 0 : n + sum_of(n - 1);
}

static double scale(value, factor)
    double value;
    int factor;
{
    return value * factor;
}

unsigned long long wide(hi, lo)
    unsigned long long hi;
    unsigned lo;
{
    return (hi << 32) | lo;
}

int main(void)
{
    struct pair p = { 1, 2 }, q = { 3, 4 };
    int values[3] = { 1, 2, 3 };
    char* words[] = { "hello", "world" };
    printf("%d %ld %d %d\n", add(1, "A"), mix(1, 2, 3), implicit(10, 3, 5), none(6, 7));
    printf("%d %d %d\n", apply(twice, values, 3), pair_sum(p, &q), first_length(words, 2));
    printf("%d %.2f %llx\n", sum_of(10), scale(1.25, 4), wide(0x12ULL, 0x345u));
    return 0;
}
