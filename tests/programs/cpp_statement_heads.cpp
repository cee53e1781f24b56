// Statements that begin with a name: the name stands for what the scope
// at that statement makes of it (a hiding local, a member, a base member,
// a namespace member, an overload, a type, a label's namesake, a capture),
// and the same text read again for another instance or another pass of a
// loop finds the name anew.
#include <stdio.h>

#include "check.h"

static int total = 0;
static int hits = 0;
static void bump(int n) { total += n; }
static void bump(double d) { total += (int)(d * 10); }

namespace tally {
int count = 0;
void add(int n) { count += n; }
}

struct Base {
    int base_value = 1;
    void touch() { base_value += 100; }
};

struct Counter : Base {
    int value = 0;
    static int instances;
    void step()
    {
        value++;          // the member
        instances++;      // the static member
        base_value++;     // the base's member
        touch();          // the base's member function
        int value = 50;   // hides the member from here on
        value++;
        this->value += value;
    }
};
int Counter::instances = 0;

struct Wide { int w; static void note() { hits += 7; } };
struct Narrow { int n; static void note() { hits += 1; } };

template <typename T> static int noted()
{
    T::note();                  // another function for each instance
    T item{};
    item = T{};
    return sizeof item;
}

struct Point {
    int x, y;
};

enum Colour { red = 3, green = 5 };

int main()
{
    int x = 1;
    x = x + 1;
    {
        int x = 10;             // hides the outer x
        x = x * 2;
        CHECK(x == 20);
        total = x;
    }
    x = x + total;              // the outer x again
    CHECK(x == 22);

    bump(2);
    bump(0.5);
    CHECK(total == 27);

    using namespace tally;
    add(4);
    count = count * 3;
    CHECK(tally::count == 12);

    Counter c;
    c.step();
    c.step();
    CHECK(c.value == 104);
    CHECK(Counter::instances == 2);
    CHECK(c.base_value == 203);

    CHECK(noted<Wide>() == (int)sizeof(Wide));
    CHECK(noted<Narrow>() == (int)sizeof(Narrow));
    CHECK(hits == 8);

    int sum = 0;
    for (int i = 0; i < 3; i++) {
        sum = sum + i;
        int sum = 100;          // hides the outer sum for the rest of the body
        sum = sum + 1;
        CHECK(sum == 101);
    }
    CHECK(sum == 3);

    int red_seen = 0;
    red_seen = red + green;
    CHECK(red_seen == 8);

    Point p = { 1, 2 };
    Point(q);                   // declares q
    q = p;
    q.x += 5;
    CHECK(q.x == 6 && q.y == 2);

    int label = 0;
label:
    label++;
    if (label < 3)
        goto label;
    CHECK(label == 3);

    int captured = 4;
    auto twice = [captured]() mutable {
        captured = captured * 2;
        return captured;
    };
    CHECK(twice() == 8 && twice() == 16 && captured == 4);
    auto add_to = [&captured](int n) { captured += n; };
    add_to(6);
    CHECK(captured == 10);

    printf("%d %d %d %d\n", x, total, tally::count, c.value);
    if (!failures)
        printf("all passed\n");
    return failures;
}
