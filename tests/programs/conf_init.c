/* Initialisation: objects of static storage start as zero, partial
   initialisers fill the rest with zero, character arrays from string
   literals, nested braces, static locals keep their value between calls. */
#include <stdio.h>
#include <string.h>

#include "check.h"

/* Objects at file scope get no initialiser, a partial one or a full one, and main checks their
   starting values before it changes them. The order matters: zeroed is scanned before the write
   through where, and the expected ids depend on how many calls to next_id came earlier. */
struct settings {
    int level;
    const char* name;
    double ratio;
    int flags[3];
};

static int zeroed[100];
static struct settings defaults;
int counter_global = 42;
static const int primes[] = { 2, 3, 5, 7, 11, 13 };
static struct settings preset = { 3, "preset", 0.5, { 1, 2 } };
static const char* names[] = { "a", "bb", "ccc" };
/* The text and its terminator take three bytes, and the remaining thirteen are zero. */
static char message[16] = "hi";
/* An element's address is a constant expression for a static array, so it may initialise a static
   pointer. */
static int* where = &zeroed[10];

static int next_id(void)
{
    /* The initialiser takes effect once, and the post-increment hands out the old value: 100, 101,
       102, then 103 in the final printf. */
    static int id = 100;
    return id++;
}

int main(void)
{
    int i, all_zero = 1;
    for (i = 0; i < 100; i++)
        all_zero = all_zero && zeroed[i] == 0;
    CHECK(all_zero);
    CHECK(defaults.level == 0 && defaults.name == NULL && defaults.ratio == 0.0 && defaults.flags[2] == 0);
    CHECK(counter_global == 42);
    CHECK(sizeof primes / sizeof primes[0] == 6 && primes[5] == 13);
    CHECK(preset.level == 3 && strcmp(preset.name, "preset") == 0 && preset.ratio == 0.5);
    CHECK(preset.flags[0] == 1 && preset.flags[1] == 2 && preset.flags[2] == 0);
    CHECK(strlen(names[2]) == 3);
    CHECK(message[0] == 'h' && message[2] == 0 && message[15] == 0);
    CHECK(where == zeroed + 10);
    *where = 5;
    CHECK(zeroed[10] == 5);

    int local[5] = { 9 };
    CHECK(local[0] == 9 && local[1] == 0 && local[4] == 0);
    /* The inner braces start a new row, so 4 begins row 1 and the rest of that row is zero. */
    int matrix[2][3] = { { 1, 2, 3 }, { 4 } };
    CHECK(matrix[0][2] == 3 && matrix[1][0] == 4 && matrix[1][2] == 0);
    /* Without inner braces the values fill row after row, which puts 3 at flat[1][0]. */
    int flat[2][2] = { 1, 2, 3, 4 };
    CHECK(flat[1][0] == 3);
    char text[] = "text";
    CHECK(sizeof text == 5);
    char exact[4] = "abc";
    CHECK(exact[3] == 0);
    char chars[] = { 'o', 'k', 0 };
    CHECK(strcmp(chars, "ok") == 0);
    struct settings s = { 1, "s" };
    CHECK(s.ratio == 0.0 && s.flags[1] == 0);
    double ds[3] = { 1.5, 2.5 };
    CHECK(ds[1] == 2.5 && ds[2] == 0.0);
    int counted[] = { 1, 2, 3, 4, 5, 6, 7 };
    CHECK(sizeof counted == 7 * sizeof(int));

    CHECK(next_id() == 100);
    CHECK(next_id() == 101);
    CHECK(next_id() == 102);
    counter_global++;
    CHECK(counter_global == 43);

    /* The declarators are initialised from left to right, so y is 6 when z adds it to x. */
    int x = 3, y = x * 2, z = y + x;
    CHECK(z == 9);
    printf("%d %d %s %d\n", primes[3], preset.flags[1], message, next_id());
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
