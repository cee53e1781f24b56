/* Scope and storage: block scope hides outer names, static objects last
   the whole program, extern refers to the one object, tags apart from
   other names, and typedef names and qualifiers. */
#include <stdio.h>

#include "check.h"

int shared = 1;
static int file_only = 2;
typedef unsigned long ulong_t;
typedef int vector3[3];
typedef struct { int id; } record;
/* A tag and a function of the same name: tags have a name space of their own. */
struct tagged { int v; };
static int tagged(void) { return 3; }

static int counter(void)
{
    static int calls;
    return ++calls;
}

static int read_shared(void)
{
    extern int shared;
    return shared;
}

int main(void)
{
    int x = 1;
    {
        int x = 2;
        CHECK(x == 2);
        {
            int x = 3;
            CHECK(x == 3);
        }
        CHECK(x == 2);
        x = 20;
    }
    CHECK(x == 1);
    int shared = 10;
    CHECK(shared == 10);
    CHECK(read_shared() == 1);
    CHECK(file_only == 2);
    counter();
    counter();
    CHECK(counter() == 3);
    ulong_t big = 4000000000ul;
    CHECK(big == 4000000000ul && sizeof(ulong_t) == 4);
    vector3 v = { 1, 2, 3 };
    CHECK(sizeof v == 3 * sizeof(int) && v[2] == 3);
    record r = { 9 };
    CHECK(r.id == 9);
    struct tagged t = { 4 };
    CHECK(t.v + tagged() == 7);
    const int fixed = 5;
    const int* pc = &fixed;
    CHECK(*pc == 5);
    int value = 1;
    int* const cp = &value;
    *cp = 2;
    CHECK(value == 2);
    volatile int vol = 4;
    vol++;
    CHECK(vol == 5);
    for (int i = 0; i < 2; i++) {
        int inner = i * 10;
        x += inner;
    }
    CHECK(x == 11);
    printf("%d %d %d\n", x, counter(), read_shared());
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
