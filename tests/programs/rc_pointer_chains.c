/* Loads through pointers that a register holds: the cached value of p->v
   belongs to the p that was loaded, and a new p, a store through another
   pointer or a store to the pointer variable itself makes it stale. */
#include <stdio.h>

struct Node { int v; struct Node *next; long long w; short s; };

static int walk_two(struct Node *p)
{
    int x = p->v;
    p = p->next;
    int y = p->v;
    return x * 100 + y;
}

static int rewrite_next(struct Node *p)
{
    struct Node *q = p->next;
    int a = q->v;
    q->v = a + 40;
    int b = p->next->v;
    return a * 1000 + b;
}

static long long store_through_other(struct Node *p, struct Node *q)
{
    long long a = p->w;
    q->w = a * 3;
    long long b = p->w;
    short s = p->s;
    q->s = (short)(s - 100);
    short t = p->s;
    return a * 1000000 + b * 1000 + t;
}

static int pointer_variable_changes(struct Node *p, struct Node *other)
{
    struct Node **pp = &p;
    int a = p->v;
    *pp = other;
    int b = p->v;
    return a * 100 + b;
}

static int index_changes(int *a, int i)
{
    int x = a[i];
    i = i + 1;
    int y = a[i];
    int *b = a + 1;
    b[i] = x + y;
    int z = a[i + 1];
    return x * 10000 + y * 100 + z;
}

static int double_pointer(int **pp, int *other)
{
    int x = **pp;
    *pp = other;
    int y = **pp;
    return x * 100 + y;
}

int main(void)
{
    struct Node n[4];
    for (int i = 0; i < 4; i++) {
        n[i].v = i + 1;
        n[i].next = &n[(i + 1) % 4];
        n[i].w = 10 * (i + 1);
        n[i].s = (short)(200 + i);
    }
    printf("%d\n", walk_two(&n[0]));
    printf("%d\n", rewrite_next(&n[1]));
    printf("%lld\n", store_through_other(&n[0], &n[0]));
    printf("%d\n", pointer_variable_changes(&n[0], &n[3]));
    int a[6] = {1, 2, 3, 4, 5, 6};
    printf("%d\n", index_changes(a, 1));
    int one = 7, two = 9;
    int *ptr = &one;
    printf("%d\n", double_pointer(&ptr, &two));
    return 0;
}
