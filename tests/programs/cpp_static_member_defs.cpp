// Static data members defined outside their classes: constant initialisers that
// name the class's own enumerators, arrays, pointers to other members, and
// members defined before and after the code that uses them.
#include "check.h"

struct Counter {
    enum { BASE = 40, step = 2 };
    static int value;
    static int table[4];
    static int* where;
    static const char* name;
    static int untouched;
    static int zeroed;
    static long long wide;
    static short depth;
    static int marks[3];
    // Returns the value after the addition, so the first call gives 42 + 2 = 44.
    static int next() { return value += step; }
};

// After Counter:: the initialiser is looked up in class scope, so BASE and step need no qualifier:
// 40 + 2 = 42.
int Counter::value = BASE + step;
// Three initialisers for four elements leave table[3] zero.
int Counter::table[4] = { BASE, step, 3 };
int* Counter::where = &Counter::table[2];
const char* Counter::name = "counter";
int Counter::untouched = 99;
// Static storage without an initialiser starts at zero.
int Counter::zeroed;
short Counter::depth = -7;

static int read_late(void);

struct Pair {
    static double ratio;
    static unsigned char bytes[5];
};

int main(void)
{
    CHECK(Counter::value == 42);
    CHECK(Counter::next() == 44);
    CHECK(Counter::value == 44);
    CHECK(Counter::table[0] == 40 && Counter::table[1] == 2 && Counter::table[2] == 3 && Counter::table[3] == 0);
    CHECK(*Counter::where == 3);
    *Counter::where = 8;
    CHECK(Counter::table[2] == 8);
    CHECK(Counter::name[0] == 'c' && Counter::name[6] == 'r');
    CHECK(Counter::zeroed == 0);
    CHECK(Counter::wide == 0x123456789LL);
    CHECK(Counter::depth == -7);
    CHECK(Counter::marks[1] == 5 && Counter::marks[2] == 0);
    CHECK(Pair::ratio == 0.25);
    CHECK(Pair::bytes[0] == 1 && Pair::bytes[4] == 200);
    // The sum depends on the earlier steps: one next() call made value 44, and the write through
    // where made table[2] 8.
    CHECK(read_late() == 44 + 8 + 5);
    Counter::zeroed = 3;
    CHECK(Counter::zeroed == 3);
    printf("%d failures\n", failures);
    return 0;
}

// These definitions follow main in the text, yet their constant initialisers take effect before
// main runs.
long long Counter::wide = 0x123456789LL;
int Counter::marks[3] = { 4, 5 };
double Pair::ratio = 1.0 / 4;
unsigned char Pair::bytes[5] = { 1, 2, 3, 4, 200 };

static int read_late(void) { return Counter::value + Counter::table[2] + Counter::marks[1]; }
