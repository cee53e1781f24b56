// Temporaries made by the condition of if, while, for, do and switch die
// before the branch is taken, and T(args); as a statement builds and
// destroys its object at once; a trace string records the order.
#include <stdio.h>
#include <string.h>
#include "check.h"
#include "check_trace.h"

static void note(const char* what, int id)
{
    char part[32];
    sprintf(part, "%s%d ", what, id);
    strcat(trace, part);
}

struct T {
    int id;
    T(int i) : id(i) { note("+", id); }
    T() : id(0) { note("+", id); }
    ~T() { note("-", id); }
    bool ok() const { return id > 2; }
    int get() const { return id; }
};

struct Plain {
    int v;
};


int main()
{
    if (T(3).ok())
        note("then", 0);
    TRACE("+3 -3 then0 ");
    if (T(1).ok())
        note("then", 1);
    else
        note("else", 1);
    TRACE("+1 -1 else1 ");
    if (T(4).ok() && T(5).get() == 5)
        note("both", 0);
    TRACE("+4 +5 -5 -4 both0 ");
    if (T(1).ok() || T(6).ok())
        note("either", 0);
    TRACE("+1 +6 -6 -1 either0 ");
    if (!T(2).ok())
        note("not", 0);
    TRACE("+2 -2 not0 ");

    int n = 0;
    while (T(n + 3).ok() && n < 2) {
        note("body", n);
        n++;
    }
    TRACE("+3 -3 body0 +4 -4 body1 +5 -5 ");
    for (int i = 0; !T(i + 2).ok(); i++)
        note("for", i);
    TRACE("+2 -2 for0 +3 -3 ");
    for (int i = 0; i < 2; i = T(i + 1).get())
        note("step", i);
    TRACE("step0 +1 -1 step1 +2 -2 ");
    int k = 0;
    do
        note("do", k++);
    while (T(k).get() < 2);
    TRACE("do0 +1 -1 do1 +2 -2 ");

    switch (T(4).get()) {
    case 4:
        note("four", 4);
        break;
    default:
        note("other", 0);
    }
    TRACE("+4 -4 four4 ");
    switch (T(7).get() - T(2).get()) {
    case 5:
        note("five", 5);
        break;
    }
    TRACE("+7 +2 -2 -7 five5 ");

    T(5);
    TRACE("+5 -5 ");
    T(6), T(7);
    TRACE("+6 +7 -7 -6 ");
    T();
    TRACE("+0 -0 ");
    T(8).get();
    TRACE("+8 -8 ");
    int r = T(9).get() + 1;
    CHECK(r == 10);
    TRACE("+9 -9 ");

    // Declarations in the same shape stay declarations.
    {
        T(a);
        a.id = 11;
        note("a", a.id);
    }
    TRACE("+0 a11 -11 ");
    {
        T(c) = T(13);
        note("c", c.id);
    }
    CHECK(strncmp(trace, "+13 ", 4) == 0);
    trace[0] = 0;
    Plain(p);
    p.v = 3;
    CHECK(p.v == 3);
    // A declaration with an initialiser stays a declaration.
    {
        T b = T(12);
        note("b", b.id);
    }
    CHECK(strncmp(trace, "+12 ", 4) == 0);
    trace[0] = 0;

    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
