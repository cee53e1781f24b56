// The conditional operator with class operands: two lvalues of one class give
// an lvalue; temporaries, or a class and a value that converts to it, give an
// object of the class built in the arm that runs, each temporary destroyed
// once; the operands run in order with what surrounds them.
#include "check.h"
#include <string.h>

static int alive, made, gone;
struct Obj {
    int v;
    Obj(int x) : v(x) { alive++, made++; }
    Obj(const Obj& o) : v(o.v) { alive++, made++; }
    ~Obj() { alive--, gone++; }
};
static Obj obj(int v) { return Obj(v); }

static char order[64];
static int step(int v, const char* name)
{
    strcat(order, name);
    return v;
}

int main()
{
    alive = made = gone = 0;
    int k = 1;
    {
        Obj a = k ? Obj(1) : Obj(2);
        CHECK(a.v == 1);
        Obj b = !k ? obj(3) : obj(4);
        CHECK(b.v == 4);
        CHECK(alive == 2);
    }
    CHECK(alive == 0 && made == gone);
    Obj x(5), y(6);
    CHECK((k > 0 ? x : y).v == 5);
    CHECK((k < 0 ? x : y).v == 6);
    (k ? x : y).v = 50;
    CHECK(x.v == 50 && y.v == 6);
    CHECK((k ? obj(7) : obj(8)).v == 7);
    CHECK(alive == 2);
    Obj z = k ? x : Obj(9);
    CHECK(z.v == 50);
    Obj w = k ? Obj(10) : 11;  // 11 converts to Obj
    CHECK(w.v == 10);
    Obj v = !k ? Obj(10) : 11;
    CHECK(v.v == 11);
    CHECK(alive == 5);
    // A constant condition builds only the operand it chooses.
    CHECK((1 ? Obj(12) : Obj(13)).v == 12 && (0 ? Obj(12) : Obj(13)).v == 13);
    CHECK(alive == 5 && made - gone == 5);

    // Its operands run where the expression stands, also in a declaration.
    order[0] = 0;
    step(0, "a");
    Obj p = step(1, "b") ? Obj(step(1, "c")) : Obj(step(2, "x"));
    step(0, "d");
    Obj q = step(0, "e") ? x : Obj(step(3, "f"));
    CHECK(strcmp(order, "abcdef") == 0 && p.v == 1 && q.v == 3);
    const Obj& r = k ? x : y;
    CHECK(&r == &x);
    CHECK(alive == 7);

    printf("%s\n", failures ? "FAILED" : "ok");
    return 0;
}
