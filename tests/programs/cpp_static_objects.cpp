// Objects of static storage: built in order before main runs and destroyed
// in the opposite order after it returns; arrays from a brace list, members
// with constructors, a class without one of its own.
#include <stdio.h>

static int order = 0;

struct Tracked {
    int id;
    int built_at;
    Tracked(int i) : id(i), built_at(++order) { printf("build %d at %d\n", id, built_at); }
    Tracked() : id(-1), built_at(++order) { printf("build default at %d\n", built_at); }
    ~Tracked() { printf("destroy %d\n", id); }
};

struct Outer {
    Tracked inner;
    int k;
    Outer() : inner(50), k(3) { printf("outer %d\n", inner.id); }
    ~Outer() { printf("~outer %d\n", k); }
};

struct Bag {
    int n;
    Tracked t;
};

Tracked first(1);
Tracked second = 2;
Outer outer;
Tracked list[3] = { 3, 4 };
Bag bag;
int plain_value = 7;

int main()
{
    printf("main: %d %d %d %d %d\n", first.id, second.id, outer.inner.id, list[1].id, list[2].id);
    printf("orders: %d %d %d %d\n", first.built_at, second.built_at, outer.inner.built_at, bag.t.built_at);
    printf("plain %d\n", plain_value);
    return 0;
}
