/* Structure, union and enumeration definitions inside type names: casts, sizeof, offsetof. */
#include <stddef.h>
#include "check.h"

static int words[6] = { 10, 20, 30, 40, 50, 60 };
enum { FILE_SCOPE_SIZE = sizeof(struct { char c; double d; }) };
static int file_array[sizeof(union { char c[5]; int i; })];

static int second_of(void* p) { return ((struct { int a, b; }*)p)->b; }
static int third_named(void* p)
{
    int z = ((struct Triple { int x, y, z; }*)p)->z;
    /* A tag defined in a type name is declared from there on. */
    struct Triple t = { 1, 2, 3 };
    return z + (t.z == 3 && sizeof t == 12 ? 0 : 1000);
}

int main(void)
{
    void* p = words;
    CHECK(((struct { int a, b; }*)p)->b == 20);
    CHECK(second_of(words + 2) == 40);
    CHECK(third_named(words + 1) == 40);
    CHECK(sizeof(struct { char c; double d; }) == 16);
    CHECK(sizeof(struct { char c; short s; char t; }) == 6);
    CHECK(sizeof(union { char c[5]; int i; }) == 8);
    CHECK(FILE_SCOPE_SIZE == 16);
    CHECK(sizeof file_array == 8 * sizeof(int));
    CHECK(offsetof(struct { char c; int m; }, m) == 4);
    CHECK(offsetof(struct { char c; double d; short s; }, s) == 16);
    CHECK(offsetof(union { char c; double d; }, d) == 0);
    /* A nested definition, and one followed through a pointer to pointer. */
    CHECK(sizeof(struct { struct { char a, b; } in; int n; }) == 8);
    struct { int a, b; } pair = { 5, 6 }, *pp = &pair;
    void* q = &pp;
    CHECK((*(struct { int a, b; }**)q)->a == 5);
    /* An enumeration defined in sizeof: its enumerators are declared too. */
    CHECK(sizeof(enum { RED, GREEN = 7, BLUE }) == sizeof(int));
    CHECK(BLUE == 8);
    printf("%d failures\n", failures);
    return 0;
}
