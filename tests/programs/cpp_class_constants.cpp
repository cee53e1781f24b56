// Constants of a class: static const integer members with their value in
// the class, and enumerators of the class, named as T::k, through an
// object, inside member functions, as array bounds, case labels and in
// other constants; a member defined outside the class keeps its value.
#include <stdio.h>
#include "check.h"

struct Limits {
    static const int size = 2 + 3 * 2;
    static const unsigned char small = 250;
    static const long long big = 1LL << 40;
    static const int negative = -7;
    enum { twice = size * 2, none };
    enum Mode { off, on = 5 };
    int cells[size];
    char name[twice];
    int count() const { return size + twice; }
    static int scaled(int k) { return k * size; }
};
const int Limits::size;

struct Derived : Limits {
    int more[size + 1];
    int total() const { return size + none; }
};

static int classify(int v)
{
    switch (v) {
    case Limits::size: return 1;
    case Limits::twice: return 2;
    case Limits::on: return 3;
    default: return 0;
    }
}

int main()
{
    Limits l;
    CHECK(Limits::size == 8);
    CHECK(l.size == 8);
    CHECK(Limits::small + 10 == 260);
    CHECK(Limits::big == 1099511627776LL);
    CHECK(Limits::negative < 0 && Limits::negative == -7);
    CHECK(Limits::twice == 16 && Limits::none == 17);
    CHECK(l.twice == 16);
    CHECK(Limits::off == 0 && Limits::on == 5);
    CHECK(sizeof(l.cells) == 8 * sizeof(int));
    CHECK(sizeof(l.name) == 16);
    CHECK(l.count() == 24);
    CHECK(Limits::scaled(3) == 24);
    int m = Limits::on;
    CHECK(m == 5);
    Derived d;
    CHECK(sizeof(d.more) == 9 * sizeof(int));
    CHECK(d.total() == 25);
    CHECK(Derived::size == 8);
    CHECK(classify(8) == 1 && classify(16) == 2 && classify(5) == 3 && classify(1) == 0);
    const int* p = &Limits::size;
    CHECK(*p == 8);
    int local[Limits::size / 2];
    CHECK(sizeof(local) == 4 * sizeof(int));
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
