/*
 * Runs small functions whose results reveal which statement each body, else and label belongs to.
 * Some pack several counters into one decimal number, so one value tells about several loops. main
 * prints the results without comparing them, so a wrong binding shows only as changed output.
 */
#include <stdio.h>

/* Statement bodies that end on one shared ";" or on a "}" followed by more
   statements: empty bodies, nested if/else, loops as bodies, labels in bodies. */
int empty_bodies(int x)
{
    int y = 0;
    if (x)
        ;
    else
        y = 1;
    /* The failing test still decrements, so x leaves as -1 and both calls in main return 3 * 10 -
       1 = 29. */
    while (x-- > 0)
        ;
    do
        ;
    while (0);
    for (; y < 3; y++)
        ;
    if (x) {
    } else {
    }
    return y * 10 + x;
}

int nested_else(int a, int b)
{
    int x = 0;
    if (a)
        if (b)
            x = 1;
        else
            x = 2;
    else
        x = 3;
    return x;
}

int loop_bodies(int n)
{
    int i = 0, hits = 0;
    while (i < n)
        if (i++ == 2)
            break;
    for (int k = 0; k < n; k++)
        if (k % 2)
            hits++;
        else if (k % 3 == 0)
            hits += 10;
        else
            hits += 100;
    /* n is tested only after two decrements, so 7 ends at -1 and the call returns 30222. */
    while (n > 0)
        for (int k = 0; k < 2; k++)
            n--;
    return i * 10000 + hits + n;
}

int label_bodies(int x)
{
    int y = 0;
    if (x > 0)
    again:
        y++;
    /* The jump enters the if body without testing x > 0 again; from x = 1, y climbs to 3. */
    if (y < 3 && x > 0)
        goto again;
    return y;
}

int compound_then_more(int x)
{
    int r = 0;
    while (x > 0) {
        if (x & 1) {
            r += 1;
        } else {
            r += 10;
        }
        x--;
    }
    if (r)
        while (r > 100)
            r -= 100;
    return r;
}

int main()
{
    printf("empty %d %d\n", empty_bodies(0), empty_bodies(4));
    printf("else %d %d %d %d\n", nested_else(1, 1), nested_else(1, 0), nested_else(0, 1), nested_else(0, 0));
    printf("loops %d %d\n", loop_bodies(7), loop_bodies(2));
    printf("labels %d %d\n", label_bodies(1), label_bodies(0));
    printf("compound %d %d\n", compound_then_more(5), compound_then_more(30));
    return 0;
}
