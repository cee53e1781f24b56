/* File-scope objects take their storage and initial value when code needs them: through
   functions, through the initialisers of other objects, declared again, used before
   their definition, or never used at all. */
#include <string.h>
#include "check.h"

/* The declarations without a value are tentative definitions; they merge with the one that gives 7
   and must not reset it to zero. */
int tentative;
int tentative = 7;
int tentative;
int defined_first = 11;
extern int defined_first;
extern int declared_first;
int declared_first = 12;
static int never_used = 13;
static char never_used_array[4096] = { 1, 2, 3 };
static const char* names[] = { "zero", "one", "two" };
char text[] = "deferred";
struct Point { int x, y; } point = { .y = 2, .x = 1 };
/* Both values fit their fields: a holds up to 7 and b up to 31. */
struct Bits { unsigned a : 3, b : 5; } bits = { 5, 9 };
int table[4] = { 10, 20, 30, 40 };
int* third = &table[2];
int* first = table;
struct Point* point_at = &point;
int* point_y = &point.y;
static int counter;
static int next_count(void) { return ++counter; }
int (*count_fn)(void) = next_count;
long long wide = 0x123456789LL;
unsigned char small_values[] = { 200, 201 };
/* The designator jumps to the last element, so matrix[1][0] and matrix[1][1] stay zero. */
int matrix[2][3] = { { 1, 2, 3 }, [1][2] = 9 };
int only_from_initialiser = 99;
/* Besides its own definition, only this address names only_from_initialiser, so the pointer's
   initialiser has to bring that object into being with its value 99. */
int* only_pointer = &only_from_initialiser;
int used_in_later_function(void);
/* Each declarator is in scope once it is complete, so a_pointer can take the address of a_third
   from the same line; a_second has no value and starts at zero. */
int a_second, a_third = 3, *a_pointer = &a_third;
/* Arrays declared again name the same object; a later declaration may give the first dimension. */
int again[3] = { 1, 2, 3 };
extern int again[3];
extern int open_first[];
int open_first[4] = { 5, 6, 7, 8 };
extern int open_later[];
/* The array type is still incomplete here. Indexing needs just the element type, but sizeof
   open_later would not compile before the definition below. */
static int use_open_later(void) { return open_later[1]; }
int open_later[2] = { 9, 10 };
char grid[2][3] = { "ab", "cd" };
/* The omitted dimension does not erase the known one: grid keeps two rows, so sizeof still gives
   6. */
extern char grid[][3];

int main(void)
{
    /* The definition follows main, so this declaration is what makes the name usable here. */
    extern int defined_later;
    CHECK(tentative == 7);
    CHECK(defined_first == 11 && declared_first == 12);
    CHECK(strcmp(names[2], "two") == 0 && strcmp(text, "deferred") == 0 && sizeof text == 9);
    CHECK(point.x == 1 && point.y == 2 && bits.a == 5 && bits.b == 9);
    CHECK(*third == 30 && third == &table[2] && first == table && first[3] == 40);
    CHECK(point_at == &point && point_at->y == 2 && point_y == &point.y && *point_y == 2);
    /* The operands of && run left to right, so the calls yield 1 and then 2 before counter is
       read. */
    CHECK(count_fn() == 1 && count_fn() == 2 && counter == 2);
    CHECK(wide == 0x123456789LL);
    CHECK(small_values[0] == 200 && small_values[1] == 201 && sizeof small_values == 2);
    CHECK(matrix[0][1] == 2 && matrix[1][2] == 9 && matrix[1][0] == 0);
    CHECK(*only_pointer == 99);
    CHECK(a_second == 0 && *a_pointer == 3 && a_pointer == &a_third);
    CHECK(defined_later == 5 && used_in_later_function() == 6);
    /* sizeof does not evaluate its operand, so neither object is read. */
    CHECK(sizeof never_used == sizeof(int) && sizeof never_used_array == 4096);
    CHECK(again[2] == 3 && sizeof again == 3 * sizeof(int));
    CHECK(open_first[3] == 8 && sizeof open_first == 4 * sizeof(int));
    CHECK(use_open_later() == 10 && strcmp(grid[1], "cd") == 0 && sizeof grid == 6);
    tentative = 8;
    CHECK(tentative == 8);
    printf("%d failures\n", failures);
    return failures != 0;
}

int defined_later = 5;
static int later_static = 6;
int used_in_later_function(void) { return later_static; }
