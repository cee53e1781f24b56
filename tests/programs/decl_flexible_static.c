/* A flexible array member given elements in a static object: the object grows by them,
   sizeof keeps the size of the structure alone. */
#include <stddef.h>
#include "check.h"

struct F { int n; int a[]; };
struct C { char c; short s[]; };
struct D { double d; char tag; char text[]; };

struct F two = { 2, { 1, 2 } };
static struct F three = { 3, { 7, 8, 9 } };
int after = 5;
struct F none = { 1 };
struct C shorts = { 'x', { 300, 301, 302 } };
struct D named = { 1.5, 't', "flexible" };
struct F designated = { .a = { [3] = 4 }, .n = 4 };

static int sum(const struct F* f)
{
    int s = 0;
    for (int i = 0; i < f->n; i++)
        s += f->a[i];
    return s;
}

int main(void)
{
    static struct F local = { 1, { 42 } };
    CHECK(two.n == 2 && two.a[0] == 1 && two.a[1] == 2);
    CHECK(three.a[2] == 9 && sum(&three) == 24);
    CHECK(after == 5 && none.n == 1);
    CHECK(sizeof two == sizeof(int) && sizeof shorts == 2);
    CHECK(shorts.c == 'x' && shorts.s[0] == 300 && shorts.s[2] == 302);
    CHECK(named.d == 1.5 && named.tag == 't' && named.text[0] == 'f' && named.text[8] == 0);
    CHECK(offsetof(struct D, text) == 9);
    CHECK(designated.n == 4 && designated.a[3] == 4 && designated.a[0] == 0 && sum(&designated) == 4);
    CHECK(local.n == 1 && local.a[0] == 42);
    /* The objects that follow are not overwritten by the elements. */
    after = 6;
    CHECK(three.a[2] == 9 && after == 6);
    printf("%d failures\n", failures);
    return 0;
}
