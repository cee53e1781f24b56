/* Alias declarations (using N = type;) of every declarator form: function,
   array, pointer to function, pointer to array, array of pointers,
   references, at file, namespace, class and block scope,
   and the typedefs of the same types inside namespaces. */
#include <stdio.h>
#include "check.h"

using Fn = int(int);
using Ints4 = int[4];
using FnPtr = int (*)(int);
using RowPtr = int (*)[3];
using PtrArray = const char* [2];
using Text = const char*;
using CharFn = char* (char*);
using IntRef = int&;
using ConstRef = const int&;
typedef long& LongRef;
using PairRef = const Ints4&;
using DoubleMove = double&&;

struct Counter {
    int n;
    int add(int k) { return n += k; }
    using Slots = short[5];
};

namespace shapes {
    using Side = double[2];
    using Area = double(double, double);
    typedef int Grid[2][3];
    typedef int Unary(int);
    typedef int (*UnaryPtr)(int);
    using Pair = Ints4;
    namespace deep { using Op = long(long, long); }
    using Side0 = double&;
    double rect(double w, double h) { return w * h; }
}

int twice(int x) { return 2 * x; }
// The alias makes v a reference, so the increment changes the caller's variable as well as the
// returned value.
int bump(IntRef v) { return ++v; }
Fn thrice;  // a function declared through its type
// A function can be declared through a function type but not defined through one, so the
// definition spells out its parameter list.
int thrice(int x) { return 3 * x; }
char* first_char(char* s) { return s; }
long sum(long a, long b) { return a + b; }

int main(void)
{
    Ints4 four = {1, 2, 3, 4};
    CHECK(sizeof(Ints4) == 4 * sizeof(int));
    CHECK(four[3] == 4);
    FnPtr p = twice;
    CHECK(p(5) == 10);
    // Fn names the function type itself, so the pointer needs its own star; FnPtr already contains
    // it.
    Fn* q = thrice;
    CHECK(q(5) == 15);
    int rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
    // The array decays to a pointer to its first row, so r[1] steps over three ints and r[1][2] is
    // the last element, 6.
    RowPtr r = rows;
    CHECK(r[1][2] == 6);
    CHECK(sizeof(*r) == 3 * sizeof(int));
    PtrArray names = {"ab", "cd"};
    CHECK(sizeof(names) == 2 * sizeof(char*));
    CHECK(names[1][0] == 'c');
    Text t = "text";
    CHECK(t[1] == 'e');
    CharFn* cf = first_char;
    char word[] = "zk";
    CHECK(*cf(word) == 'z');

    int target = 1;
    IntRef ref = target;
    ref = 7;
    CHECK(target == 7);
    // Binds to target itself and makes no copy, which is why the later write of 8 is visible
    // through a const reference.
    ConstRef seen = target;
    target = 8;
    CHECK(seen == 8);
    // The result is stored before the check, so the increment happens once and both values can be
    // compared with 9.
    int bumped = bump(target);
    CHECK(bumped == 9 && target == 9);
    long wide = 3;
    LongRef lr = wide;
    lr += 1;
    CHECK(wide == 4);
    int first = 1, second = 2;
    // The reference is part of the alias, so both declarators are references and the writes reach
    // first and second.
    IntRef ra = first, rb = second;
    ra = 10;
    rb = 20;
    // Here the & belongs to rc alone. plain is an int holding a copy of second, so setting it to
    // 30 leaves second at 20, while first becomes 10 + 1 = 11.
    int &rc = first, plain = second;
    rc += 1;
    plain = 30;
    CHECK(first == 11 && second == 20 && plain == 30);
    // sizeof applied to a reference type gives the size of the type referred to, so PairRef
    // measures as four ints and not as a pointer.
    CHECK(sizeof(IntRef) == sizeof(int) && sizeof(LongRef) == sizeof(long) && sizeof(PairRef) == sizeof(Ints4));
    CHECK(sizeof(DoubleMove) == sizeof(double) && sizeof(ConstRef) == sizeof(int));
    double edge = 1.5;
    shapes::Side0 er = edge;
    er = 2.5;
    CHECK(edge == 2.5);
    Counter c;
    // Counter has no constructor and c is not initialised, so n must be set before add() reads it.
    c.n = 1;
    CHECK(c.add(2) == 3);
    CHECK(sizeof(Counter::Slots) == 5 * sizeof(short));

    shapes::Side side = {1.5, 2.0};
    CHECK(sizeof(shapes::Side) == 2 * sizeof(double));
    shapes::Area* area = shapes::rect;
    // 1.5 * 2.0 is exact in binary floating point, so comparing with == is reliable.
    CHECK(area(side[0], side[1]) == 3.0);
    shapes::Grid g = {{0, 1, 2}, {3, 4, 5}};
    CHECK(sizeof(shapes::Grid) == 6 * sizeof(int) && g[1][1] == 4);
    shapes::Unary* u = twice;
    // Unary needs a star to form a pointer while UnaryPtr includes it; both accept the functions
    // above. The calls give 4 + 6 = 10.
    shapes::UnaryPtr up = thrice;
    CHECK(u(2) + up(2) == 10);
    shapes::Pair pr = {9, 8, 7, 6};
    CHECK(sizeof(pr) == sizeof(Ints4) && pr[2] == 7);
    shapes::deep::Op* op = sum;
    CHECK(op(40, 2) == 42);
    {
        using Local = int[6];
        using LocalFn = long(long, long);
        // The block-scope alias gives l its array type; only its size is used, so the elements can
        // stay uninitialised.
        Local l;
        CHECK(sizeof(l) == 6 * sizeof(int));
        LocalFn* lf = sum;
        CHECK(lf(1, 2) == 3);
    }
    printf("%d %d %d %d\n", (int)sizeof(Ints4), p(21), r[0][1], (int)sizeof(shapes::Grid));
    printf("%d failures\n", failures);
    return 0;
}
