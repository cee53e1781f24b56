// Operators that a class takes over: && and || as functions evaluate both
// operands, left first (no short circuit), as members and as free functions,
// chained and mixed with built-in ones; the comma operator of a class.
#include "check.h"
#include <string.h>

static char trace[256];
static void note(const char* s) { strcat(trace, s); }

struct Flag {
    bool v;
    Flag(bool x) : v(x) {}
};
static Flag flag(bool x, const char* name)
{
    note(name);
    return Flag(x);
}
static bool operator&&(const Flag& a, const Flag& b) { return a.v && b.v; }
static bool operator||(const Flag& a, const Flag& b) { return a.v || b.v; }

struct Tri {
    int v;  // 0 no, 1 maybe, 2 yes
    Tri(int x) : v(x) {}
    Tri operator&&(const Tri& o) const { return Tri(v < o.v ? v : o.v); }
    Tri operator||(const Tri& o) const { return Tri(v > o.v ? v : o.v); }
};

struct Digits {
    int n;
    Digits(int x) : n(x) {}
    Digits operator,(const Digits& o) const { return Digits(n * 10 + o.n); }
};
static int counter;
static Digits digit(int d)
{
    counter++;
    return Digits(d);
}

int main()
{
    // No short circuit: both operands run, left first.
    trace[0] = 0;
    bool r = flag(false, "a") && flag(true, "b");
    CHECK(!r);
    CHECK(strcmp(trace, "ab") == 0);
    trace[0] = 0;
    r = flag(true, "c") || flag(false, "d");
    CHECK(r);
    CHECK(strcmp(trace, "cd") == 0);
    trace[0] = 0;
    r = flag(true, "e") && flag(true, "f");
    CHECK(r && strcmp(trace, "ef") == 0);
    // The result mixes with built-in operators: the left && of the bool result is the built-in one.
    int calls = 0;
    trace[0] = 0;
    r = (flag(false, "g") || flag(false, "h")) && ++calls;
    CHECK(!r && calls == 0 && strcmp(trace, "gh") == 0);
    if (flag(true, "i") && flag(true, "j"))
        calls = 10;
    CHECK(calls == 10);
    int n = 0;
    while (flag(n < 3, "") || flag(false, ""))
        n++;
    CHECK(n == 3);

    // Members returning the class: chains.
    Tri yes(2), maybe(1), no(0);
    CHECK((yes && maybe).v == 1);
    CHECK((yes && maybe && no).v == 0);
    CHECK((no || maybe || yes).v == 2);
    CHECK((no || (maybe && yes)).v == 1);
    trace[0] = 0;
    Tri t = (flag(true, "m").v ? yes : no) && (flag(true, "n").v ? maybe : no);
    CHECK(t.v == 1 && strcmp(trace, "mn") == 0);
    // Built-in && and || still short-circuit.
    int touched = 0;
    CHECK(!(0 && ++touched) && touched == 0);
    CHECK((1 || ++touched) && touched == 0);

    // The comma of a class: a call; a built-in comma elsewhere is left alone.
    counter = 0;
    Digits d = (digit(1), digit(2), digit(3));
    CHECK(d.n == 123 && counter == 3);
    Digits e = (Digits(4), 5);
    CHECK(e.n == 45);
    int plain = (counter++, counter++, 7);
    CHECK(plain == 7 && counter == 5);

    printf("%s\n", failures ? "FAILED" : "ok");
    return 0;
}
