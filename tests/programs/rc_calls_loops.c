/* Calls, labels and loops: a register that held a variable before a call or
   before a jump target is not trusted after it. */
#include <stdio.h>

int g_count;
long long g_total;
static int s_hidden;
int *g_where;

static void bump(void) { g_count += 3; }
static void bump_long(void) { g_total = g_total * 2 + 1; }
static void bump_static(void) { s_hidden++; }
/* The store goes wherever g_where points, so a caller must aim it at live storage first. */
static void write_through(int v) { *g_where = v; }
static int next_hidden(void) { static int n; return ++n; }

static int global_after_call(int one)
{
    g_count = one + 1;
    bump();
    return g_count;
}

static long long long_after_call(int one)
{
    g_total = one + 4;
    bump_long();
    return g_total;
}

static int static_after_call(int one)
{
    s_hidden = one + 6;
    bump_static();
    return s_hidden;
}

static int local_after_call(int one)
{
    int x;
    g_where = &x;
    x = one + 10;
    /* x is changed only through g_where here: it goes from 11 to 41 when one is 1, and 41 is
       returned. */
    write_through(one + 40);
    return x;
}

static int static_local_counter(void)
{
    int a = next_hidden();
    /* Separate statements fix the order of the two calls, and n persists between them, so a first
       run yields 1 and 2, hence 12. */
    int b = next_hidden();
    return a * 10 + b;
}

static int loop_rereads_global(int one)
{
    int n = 0;
    g_count = one;
    /* The call in the body changes the tested variable: from 1 it climbs by 3 to 22 in seven
       rounds, giving 722. */
    while (g_count < 20) {
        bump();
        n++;
    }
    return n * 100 + g_count;
}

static int loop_pointer_taken_later(int one)
{
    int x, dummy;
    int *p = &dummy;
    int sum = 0;
    x = one;
    for (int i = 0; i < 4; i++) {
        x = x + one;     /* a register now holds x */
        *p = 50;         /* from the second round on, p points at x */
        sum = sum + x;
        /* The first store hits dummy and later ones hit x, so with one as 1 the sum is 2 + 50 + 50
           + 50 = 152. */
        p = &x;
    }
    return sum;
}

static int value_across_label(int one, int k)
{
    int x = one + 1;
    int y = x;
    if (k > 0)
        x = one + 7;
    y = y + x;         /* x comes from either branch */
    /* A k above 5 skips the doubling: with one as 1, k of 0, 1 and 9 gives 404, 1016 and 1008. */
    if (k > 5)
        goto out;
    x = x * 2;
out:
    return y * 100 + x;
}

static int nested_loops(int one)
{
    int t = 0;
    for (int i = 0; i < 3; i++) {
        int v = i + one;
        for (int j = 0; j < 3; j++) {
            /* Skips the doubling as well as the addition, so v of 1 adds 1 and then 2. */
            if (j == 1)
                continue;
            t = t + v;
            v = v * 2;
        }
        if (t > 40)
            break;
    }
    return t;
}

static int switch_values(int k, int one)
{
    int x = one * 5;
    switch (k) {
    /* Falls through into case 1, so x of 5 becomes 6 and then 16. */
    case 0: x = x + 1;
    case 1: x = x + 10; break;
    case 2: x = 100; break;
    default: x = x - 1;
    }
    return x;
}

static int do_while_global(int one)
{
    g_count = one;
    /* The start must be positive, since tripling 0 never reaches 100; 1 ends at 243. */
    do {
        g_count = g_count * 3;
    } while (g_count < 100);
    return g_count;
}

int main(int argc, char **argv)
{
    (void)argv;
    int one = argc > 0 ? 1 : 0;
    printf("global after call: %d\n", global_after_call(one));
    printf("long after call: %lld\n", long_after_call(one));
    printf("static after call: %d\n", static_after_call(one));
    printf("local after call: %d\n", local_after_call(one));
    printf("static local: %d\n", static_local_counter());
    printf("loop: %d\n", loop_rereads_global(one));
    printf("pointer taken later: %d\n", loop_pointer_taken_later(one));
    printf("labels: %d %d %d\n", value_across_label(one, 0), value_across_label(one, 1), value_across_label(one, 9));
    printf("nested: %d\n", nested_loops(one));
    printf("switch: %d %d %d %d\n", switch_values(0, one), switch_values(1, one), switch_values(2, one),
           switch_values(3, one));
    printf("do while: %d\n", do_while_global(one));
    return 0;
}
