/* extern "C" and extern "C++" before one declaration and around blocks of
   declarations, nested, written the way headers guard them. */
#include "check.h"

#ifdef __cplusplus
extern "C" {
#endif
int abs(int);
size_t strlen(const char*);
int linkage_twice(int x) { return 2 * x; }
// Inside a braced linkage block this is an ordinary definition; the braces do not imply extern.
int linkage_counter = 5;
#ifdef __cplusplus
}
#endif

extern "C" int atoi(const char*);
// Without braces, extern "C" on a single variable with no initialiser only declares it. The
// definition further down supplies the storage and the value.
extern "C" int linkage_declared_only;
extern "C++" int linkage_plus(int x) { return x + 1; }
extern "C" int linkage_one(int x) { return x - 1; }
extern "C" typedef int (*linkage_op)(int);
// The initialiser makes this a definition, and the extern gives the const external linkage, which
// a namespace-scope const would otherwise lack.
extern "C" const int linkage_limit = 4;

extern "C" {
    extern "C++" {
        int linkage_inner(int x) { return x * 10; }
        // Linkage blocks open no scope, so this name stays visible after both closing braces;
        // static still keeps it internal to the unit.
        static int linkage_hidden = 7;
    }
    int linkage_after_inner(void) { return linkage_hidden + 1; }
    struct LinkPoint { int x, y; };
    typedef int linkage_int;
}

extern "C" { }
extern "C++" { int linkage_last = 3; }

// Keeps the C linkage given by the earlier declaration.
int linkage_declared_only = 11;

int main(void)
{
    CHECK(abs(-4) == 4);
    CHECK(strlen("four") == 4);
    CHECK(atoi("123") == 123);
    CHECK(linkage_twice(21) == 42);
    CHECK(linkage_counter == 5);
    CHECK(linkage_declared_only == 11);
    CHECK(linkage_plus(1) == 2);
    CHECK(linkage_one(1) == 0);
    linkage_op op = linkage_twice;
    CHECK(op(linkage_limit) == 8);
    op = linkage_one;
    CHECK(op(linkage_limit) == 3);
    CHECK(linkage_inner(4) == 40);
    CHECK(linkage_after_inner() == 8);
    struct LinkPoint p = { 1, 2 };
    linkage_int sum = p.x + p.y;
    CHECK(sum == 3);
    CHECK(linkage_last == 3);
    linkage_counter++;
    CHECK(linkage_counter == 6);
    printf("linkage blocks: %d failures\n", failures);
    return failures;
}
