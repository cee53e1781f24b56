// Classes declared in a function body as template arguments
// (classes of the same name in two bodies make two instances), and class and
// function templates reached through `using namespace` written in a body.
#include <stdio.h>
#include "check.h"

template <class T> struct Box {
    T item;
    int count;
    T get() const { return item; }
    void put(T t) { item = t; count++; }
};

template <class T> int size_of() { return (int)sizeof(T); }

namespace geo {
template <class T> struct Pair {
    T a, b;
    T sum() const { return a + b; }
};
template <class T> T larger(T x, T y) { return x > y ? x : y; }
struct Point { int x, y; };
}

static int first_body()
{
    struct Item { int v; char tag; };
    Box<Item> b = { { 5, 'a' }, 0 };
    Item i = { 7, 'b' };
    b.put(i);
    CHECK(b.get().v == 7);
    CHECK(b.get().tag == 'b');
    CHECK(b.count == 1);
    CHECK(sizeof(Box<Item>) == sizeof(Item) + sizeof(int));
    return b.get().v;
}

static int second_body()
{
    // Another class of the same name: another instance.
    struct Item { double d[2]; };
    Box<Item> b;
    b.count = 0;
    Item i = { { 1.5, 2.5 } };
    b.put(i);
    CHECK(b.get().d[1] == 2.5);
    CHECK(size_of<Item>() == 16);
    return (int)(b.get().d[0] * 2);
}

static int namespace_body()
{
    using namespace geo;
    Pair<int> p = { 3, 4 };
    CHECK(p.sum() == 7);
    Pair<double> q = { 0.5, 0.25 };
    CHECK(q.sum() == 0.75);
    CHECK(larger(3, 9) == 9);
    CHECK(larger<double>(2.5, 1.0) == 2.5);
    Box<Point> bp = { { 1, 2 }, 0 };
    CHECK(bp.get().y == 2);
    return p.sum();
}

int main()
{
    CHECK(first_body() == 7);
    CHECK(second_body() == 3);
    CHECK(namespace_body() == 7);
    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
