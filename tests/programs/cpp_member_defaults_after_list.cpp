// Members that a brace list leaves out take their own initialisers, in
// declaration order, after the members before them were set by the list:
// an initialiser that reads an earlier member sees the list's value.
#include <stdio.h>
#include "check.h"

static int twice(int v) { return 2 * v; }

struct S {
    int a;
    int b = a + 1;
    int c = b * 2;
};

struct Wrap {
    S s;
    int n = s.c + 100;
};

struct Calls {
    int a;
    int d = twice(a);
    double e = a / 2.0;
};

struct Noisy {
    int id;
    Noisy(int i) : id(i) { printf("build %d\n", id); }
};

// A member of class type built from an earlier member's value.
struct Owner {
    int base;
    Noisy n{ base + 1 };
    int tail = n.id * 10;
};

// Initialisers that name the object itself.
struct Self {
    int a;
    Self* me = this;
    int* pa = &a;
    int copy = me->a + 1;
};

S file_s = { 5 };
Self file_self = { 8 };
S file_full = { 5, 9 };
S file_array[3] = { { 1 }, { 2, 3 } };

static int from_static(int k)
{
    static S once = { k };
    return once.c;
}

int main()
{
    S one = { 5 };
    CHECK(one.a == 5 && one.b == 6 && one.c == 12);
    S braced{ 7 };
    CHECK(braced.a == 7 && braced.b == 8 && braced.c == 16);
    S two = { 1, 2 };
    CHECK(two.b == 2 && two.c == 4);
    S all = { 1, 2, 3 };
    CHECK(all.c == 3);
    S none = {};
    CHECK(none.a == 0 && none.b == 1 && none.c == 2);

    Wrap nested = { { 2 } };
    CHECK(nested.s.b == 3 && nested.s.c == 6 && nested.n == 106);
    Wrap elided = { 4 };
    CHECK(elided.s.c == 10 && elided.n == 110);
    Wrap given = { { 1, 1, 1 }, 7 };
    CHECK(given.s.c == 1 && given.n == 7);
    Wrap empty = {};
    CHECK(empty.s.c == 2 && empty.n == 102);

    Calls calls = { 21 };
    CHECK(calls.d == 42 && calls.e == 10.5);

    Owner owner = { 4 };
    CHECK(owner.n.id == 5 && owner.tail == 50);

    S local_array[3] = { { 3 } };
    CHECK(local_array[0].c == 8 && local_array[1].b == 1 && local_array[2].c == 2);

    CHECK(file_s.b == 6 && file_s.c == 12);
    CHECK(file_full.b == 9 && file_full.c == 18);
    CHECK(file_array[0].c == 4 && file_array[1].c == 6 && file_array[2].b == 1 && file_array[2].c == 2);

    Self self = { 3 };
    CHECK(self.me == &self && self.pa == &self.a && self.copy == 4);
    CHECK(file_self.me == &file_self && file_self.pa == &file_self.a && file_self.copy == 9);

    CHECK(from_static(10) == 22 && from_static(99) == 22);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
