#include <stdio.h>

/* A structure returned by value: small ones as an integer, larger ones
   through the hidden result pointer. */
struct Pair {
    int a;
    int b;
};
struct Big {
    int v[5];
};

struct Pair make_pair(int a, int b)
{
    struct Pair p;
    p.a = a;
    p.b = b;
    return p;
}

struct Big make_big(int base)
{
    struct Big r;
    int i;
    for (i = 0; i < 5; i++)
        r.v[i] = base + i;
    return r;
}

/* Results passed on: the callee's result becomes this function's result. */
struct Pair swap_pair(int a, int b)
{
    return make_pair(b, a);
}

struct Big shifted(int base)
{
    if (base > 100)
        return make_big(base - 100);
    return make_big(base + 1);
}

int main()
{
    struct Pair p;
    struct Big b;
    p = make_pair(3, 4);
    b = make_big(10);
    printf("pair %d %d\n", p.a, p.b);
    printf("big %d %d %d\n", b.v[0], b.v[2], b.v[4]);
    p = swap_pair(5, 6);
    printf("swapped %d %d\n", p.a, p.b);
    b = shifted(150);
    printf("shifted %d %d\n", b.v[0], b.v[4]);
    b = shifted(1);
    printf("shifted %d %d\n", b.v[0], b.v[4]);
    return 0;
}
