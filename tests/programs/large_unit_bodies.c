/* A unit whose preprocessed text and IR are large (over a megabyte each, from the macros
   below), with its bodies compiled in many orders: called from main in an order unlike the
   text's, reached only through a static table, defined after their callers, never called
   (compiled for their messages only), and with static locals and string literals of their own. */
#include <string.h>
#include "check.h"

#define MIX(x) (((x) * 3 + ((x) >> 1) - ((x) & 7) + ((x) ^ 5)) % 100003)
#define STEP(v, k) v = MIX(v + k);
#define STEPS10(v) STEP(v, 1) STEP(v, 2) STEP(v, 3) STEP(v, 4) STEP(v, 5) \
                   STEP(v, 6) STEP(v, 7) STEP(v, 8) STEP(v, 9) STEP(v, 10)
#define BODY(v) STEPS10(v) STEPS10(v) STEPS10(v) STEPS10(v) STEPS10(v)

#define FN(name) static int name(int v) { BODY(v) return v; }
#define FN10(p) FN(p##0) FN(p##1) FN(p##2) FN(p##3) FN(p##4) FN(p##5) FN(p##6) FN(p##7) FN(p##8) FN(p##9)
#define FN100(p) FN10(p##0) FN10(p##1) FN10(p##2) FN10(p##3) FN10(p##4) \
                 FN10(p##5) FN10(p##6) FN10(p##7) FN10(p##8) FN10(p##9)
#define NAMES10(p) p##0, p##1, p##2, p##3, p##4, p##5, p##6, p##7, p##8, p##9
#define NAMES100(p) NAMES10(p##0), NAMES10(p##1), NAMES10(p##2), NAMES10(p##3), NAMES10(p##4), \
                    NAMES10(p##5), NAMES10(p##6), NAMES10(p##7), NAMES10(p##8), NAMES10(p##9)
#define CALL10(p, v) v = p##9(v); v = p##3(v); v = p##7(v); v = p##1(v); v = p##5(v); \
                     v = p##0(v); v = p##8(v); v = p##2(v); v = p##6(v); v = p##4(v);
#define CALL100(p, v) CALL10(p##6, v) CALL10(p##1, v) CALL10(p##9, v) CALL10(p##4, v) CALL10(p##0, v) \
                      CALL10(p##7, v) CALL10(p##3, v) CALL10(p##8, v) CALL10(p##2, v) CALL10(p##5, v)

/* The same body written once as a loop: what every generated function must give. */
static int mixed(int v)
{
    for (int round = 0; round < 5; round++)
        for (int k = 1; k <= 10; k++)
            v = MIX(v + k);
    return v;
}

static int called_in_order(int v);
static int through_table(int v);
int defined_later(int v);

FN100(a)
FN100(b)

/* Reached only through this table: its initialiser needs them. */
static int (*const b_table[])(int) = { NAMES100(b) };

/* Never called: compiled for their messages only. */
#define UNUSED(name) int name(int v) { BODY(v) return v + (int)strlen(#name); }
UNUSED(never0) UNUSED(never1) UNUSED(never2) UNUSED(never3) UNUSED(never4)

static int with_statics(int v)
{
    static int calls = 100;
    static const char* const words[] = { "first", "second", "third" };
    calls++;
    return v + calls + (int)strlen(words[v % 3]);
}

FN100(c)

int main(void)
{
    int v = 7, expect = 7;
    for (int i = 0; i < 100; i++)
        expect = mixed(expect);
    CHECK(called_in_order(7) == expect);
    CHECK(through_table(7) == expect);
    CHECK(defined_later(7) == expect);
    CHECK(b_table[42](11) == mixed(11));
    CHECK(a42(v) == mixed(v));
    CHECK(with_statics(1) == 1 + 101 + 6);
    CHECK(with_statics(2) == 2 + 102 + 5);
    printf("%d %d\n", expect, mixed(123));
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures != 0;
}

static int called_in_order(int v)
{
    CALL100(a, v)
    return v;
}

static int through_table(int v)
{
    for (int i = 0; i < 100; i++)
        v = b_table[(i * 37) % 100](v);
    return v;
}

int defined_later(int v)
{
    CALL100(c, v)
    return v;
}
