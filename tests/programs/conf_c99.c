/* Features C99 added: line comments, declarations after statements and in
   for, long long, _Bool, inline functions, restrict, designated
   initialisers, compound literals, __func__, flexible array members,
   variadic macros and hexadecimal floating constants (variable-length
   arrays, optional since C11, are left out). */
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"

struct point { int x, y; };
struct message {
    int length;
    char text[];
};

static inline int twice(int v) { return v * 2; }

static void copy(int* restrict to, const int* restrict from, int n)
{
    for (int i = 0; i < n; i++)
        to[i] = from[i];
}

static int sum_points(const struct point* p, int n)
{
    int s = 0;
    for (int i = 0; i < n; i++)
        s += p[i].x + p[i].y;
    return s;
}

#define SHOW(fmt, ...) sprintf(out, fmt, __VA_ARGS__)

int main(void)
{
    // A line comment.
    int a = 1;
    a++;
    int b = a * 3;  // declared after a statement
    CHECK(b == 6);
    long long big = 1LL << 62;
    CHECK(big > 0 && big / (1LL << 60) == 4);
    unsigned long long ub = 18446744073709551615ULL;
    CHECK(ub + 1 == 0);
    _Bool flag = 5;
    CHECK(flag == 1);
    bool other = 0;
    CHECK(!other && true && !false);
    CHECK(twice(21) == 42);
    int src[3] = { 1, 2, 3 }, dst[3];
    copy(dst, src, 3);
    CHECK(dst[2] == 3);

    int arr[6] = { [2] = 5, [4] = 9 };
    CHECK(arr[0] == 0 && arr[2] == 5 && arr[3] == 0 && arr[4] == 9);
    struct point p = { .y = 7, .x = 3 };
    CHECK(p.x == 3 && p.y == 7);
    struct point pts[2] = { [1] = { .x = 10 } };
    CHECK(pts[1].x == 10 && pts[1].y == 0 && pts[0].x == 0);
    CHECK(sum_points((struct point[]){ { 1, 2 }, { 3, 4 } }, 2) == 10);
    struct point q = (struct point){ .x = 1, .y = 1 };
    CHECK(q.x + q.y == 2);
    int* lit = (int[]){ 4, 5, 6 };
    CHECK(lit[1] == 5);

    CHECK(strcmp(__func__, "main") == 0);
    struct message* m = malloc(sizeof *m + 6);
    m->length = 5;
    strcpy(m->text, "hello");
    CHECK(sizeof(struct message) == sizeof(int) && strcmp(m->text, "hello") == 0);
    free(m);

    char out[32];
    SHOW("%d-%d", 1, 2);
    CHECK(strcmp(out, "1-2") == 0);
    CHECK(0x1p4 == 16.0 && 0x1.8p1 == 3.0);
    printf("%lld %d %s\n", big, twice(b), out);
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
