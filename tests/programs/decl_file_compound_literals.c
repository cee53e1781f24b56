/* Compound literals at file scope: static objects whose addresses initialise pointers,
   with nested lists and designators, and empty lists. */
#include <string.h>
#include "check.h"

struct P { int x, y; };
struct Q { struct P a; int b[3]; const char* s; };
struct E { };

struct P* g = &(struct P){ 1, 2 };
int* q = (int[]){ 1, 2, 3 };
const char* word = (const char[]){ 'o', 'k', 0 };
struct Q* h = &(struct Q){ .b = { [1] = 5 }, .a = { .y = 9 }, .s = "named" };
int* rows[] = { (int[]){ 10 }, (int[]){ 20, 21 }, (int[3]){ [2] = 32 } };
struct P* pair[2] = { &(struct P){ .x = 7 }, &(struct P){ .y = 8 } };
struct P copy = (struct P){ 40, 41 };
double* dp = (double[]){ 1.5, 2.5 };
struct E* empty = &(struct E){};
int* offset = (int[]){ 5, 6, 7 } + 1;

static int sum(const int* v, int n)
{
    int s = 0;
    for (int i = 0; i < n; i++)
        s += v[i];
    return s;
}

int main(void)
{
    CHECK(g->x == 1 && g->y == 2);
    CHECK(q[0] == 1 && q[2] == 3);
    CHECK(strcmp(word, "ok") == 0);
    CHECK(h->a.x == 0 && h->a.y == 9);
    CHECK(h->b[0] == 0 && h->b[1] == 5 && h->b[2] == 0);
    CHECK(strcmp(h->s, "named") == 0);
    CHECK(rows[0][0] == 10 && rows[1][1] == 21 && rows[2][2] == 32 && rows[2][0] == 0);
    CHECK(pair[0]->x == 7 && pair[0]->y == 0 && pair[1]->x == 0 && pair[1]->y == 8);
    CHECK(copy.x == 40 && copy.y == 41);
    CHECK(dp[0] + dp[1] == 4.0);
    CHECK(empty != 0);
    CHECK(*offset == 6 && offset[1] == 7);
    /* The objects are static and writable: a change is seen through every pointer. */
    g->x = 11;
    struct P* again = g;
    CHECK(again->x == 11);
    q[1] = 20;
    CHECK(sum(q, 3) == 24);
    /* Inside a function the literal is a local object, made again at each pass. */
    int total = 0;
    for (int i = 0; i < 3; i++) {
        int* local = (int[]){ i, i * 2 };
        total += local[0] + local[1];
    }
    CHECK(total == 9);
    struct E e = (struct E){};
    (void)e;
    printf("%d failures\n", failures);
    return 0;
}
