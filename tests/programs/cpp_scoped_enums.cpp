// Scoped enumerations (enum class, enum struct) whose enumerators are named
// through the enumeration, and enumerations with an underlying integer type:
// their sizes, the values and signedness their enumerators take, and their
// use in switches, arrays, members, parameters and comparisons.
#include <stdio.h>
#include "check.h"

enum class Color : unsigned char { red = 1, green = 200, blue };
enum class Plain { a, b, c = 10, d };
enum struct Word : unsigned short { low = 1, high = 65535 };
enum class Big : long long { huge = 1LL << 40, negative = -5 };
enum class Wide : unsigned long long { top = 0xFFFFFFFFFFFFFFFFull };
enum Small : short { s1 = -3, s2 };
enum Byte : signed char { b_min = -128, b_max = 127 };

// The same enumerator names in two scoped enumerations do not clash.
enum class Fruit { apple, pear };
enum class Tree { apple = 7, oak };

struct Pixel {
    Color c;
    Small s;
    int x;
};

static int code_of(Color c)
{
    switch (c) {
    case Color::red: return 1;
    case Color::green: return 2;
    case Color::blue: return 3;
    }
    return 0;
}

static Plain next(Plain p) { return p == Plain::c ? Plain::d : Plain::c; }

int main()
{
    CHECK(sizeof(Color) == 1);
    CHECK(sizeof(Plain) == 4);
    CHECK(sizeof(Word) == 2);
    CHECK(sizeof(Big) == 8);
    CHECK(sizeof(Wide) == 8);
    CHECK(sizeof(Small) == 2);
    CHECK(sizeof(Byte) == 1);
    CHECK((int)Color::green == 200);
    CHECK((int)Color::blue == 201);
    CHECK((int)Plain::b == 1 && (int)Plain::d == 11);
    CHECK((unsigned)Word::high == 65535u);
    CHECK((long long)Big::huge == 1099511627776LL);
    CHECK((long long)Big::negative == -5);
    CHECK((unsigned long long)Wide::top == 0xFFFFFFFFFFFFFFFFull);
    CHECK(s1 == -3 && s2 == -2);
    CHECK(b_min == -128 && b_max == 127);
    CHECK((int)Fruit::apple == 0 && (int)Tree::apple == 7 && (int)Tree::oak == 8);

    Color c = Color::green;
    CHECK(c == Color::green);
    CHECK(c != Color::red);
    CHECK(code_of(c) == 2 && code_of(Color::blue) == 3 && code_of(Color::red) == 1);
    c = Color::blue;
    CHECK((int)c == 201);
    Color from_int = static_cast<Color>(1);
    CHECK(from_int == Color::red);
    CHECK(next(Plain::a) == Plain::c && next(Plain::c) == Plain::d);

    Pixel px;
    px.c = Color::red;
    px.s = s2;
    px.x = 4;
    CHECK(sizeof(px) == 8);
    CHECK(px.c == Color::red && px.s == -2);

    Color all[3] = { Color::red, Color::green, Color::blue };
    int sum = 0;
    for (int i = 0; i < 3; i++)
        sum += (int)all[i];
    CHECK(sum == 402);
    Small sm = s1;
    int widened = sm;
    CHECK(widened == -3);

    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
