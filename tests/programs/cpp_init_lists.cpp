// std::initializer_list: objects from brace lists, parameters, constructors
// chosen over the others, and loops over lists.
#include <initializer_list>
#include <stdio.h>
#include "check.h"

static int sum(std::initializer_list<int> l)
{
    int s = 0;
    for (const int* p = l.begin(); p != l.end(); ++p)
        s += *p;
    return s;
}

static int count_ref(const std::initializer_list<double>& l) { return (int)l.size(); }

static double weighted(std::initializer_list<double> l, int scale)
{
    double s = 0;
    int i = 1;
    for (double d : l)
        s += d * i++;
    return s * scale;
}

static int total_length(std::initializer_list<const char*> words)
{
    int n = 0;
    for (const char* w : words)
        for (const char* p = w; *p; p++)
            n++;
    return n;
}

struct Point {
    int x, y;
};

static int point_sum(std::initializer_list<Point> ps)
{
    int s = 0;
    for (const Point& p : ps)
        s += p.x * 10 + p.y;
    return s;
}

struct Pair {
    int v;
    Pair(int a, int b) : v(a * 100 + b) {}
};

static int pair_sum(std::initializer_list<Pair> ps)
{
    int s = 0;
    for (const Pair& p : ps)
        s += p.v;
    return s;
}

// A list constructor beside others: a filled brace list takes it.
struct V {
    int n;
    int items[8];
    int from;  // 1 list, 2 (int, int), 3 (int), 4 default
    V() : n(0), from(4) {}
    V(int a) : n(1), from(3) { items[0] = a; }
    V(int a, int b) : n(2), from(2) { items[0] = a; items[1] = b; }
    V(std::initializer_list<int> l) : n(0), from(1)
    {
        for (int x : l)
            if (n < 8)
                items[n++] = x;
    }
    int total() const
    {
        int s = 0;
        for (int i = 0; i < n; i++)
            s += items[i];
        return s;
    }
};

static int take(V v) { return v.from * 100 + v.n * 10 + v.total() % 10; }

template <class T> static T largest(std::initializer_list<T> l)
{
    T m = *l.begin();
    for (T x : l)
        if (x > m)
            m = x;
    return m;
}

// Lists of static objects outlive the statement that made them.
std::initializer_list<int> file_list = {4, 5, 6};

static int static_list_sum()
{
    static std::initializer_list<int> kept = {7, 8};
    int s = 0;
    for (int x : kept)
        s += x;
    return s;
}

struct Bag {
    int s;
    Bag() : s(0) {}
    void add(std::initializer_list<int> l)
    {
        for (int x : l)
            s += x;
    }
};

static int counter;
static int next_value() { return ++counter * 3; }

int main()
{
    std::initializer_list<int> l = {1, 2, 3};
    CHECK(l.size() == 3);
    CHECK(l.end() - l.begin() == 3);
    CHECK(l.begin()[0] == 1 && l.begin()[2] == 3);
    CHECK(sum(l) == 6);

    std::initializer_list<int> m{4, 5, 6, 7};
    CHECK(m.size() == 4 && sum(m) == 22);

    std::initializer_list<int> e;
    CHECK(e.size() == 0 && e.begin() == e.end());

    // Arguments to initializer_list parameters: by value, by reference, beside other arguments.
    CHECK(sum({1, 2, 3, 4}) == 10);
    CHECK(sum({}) == 0);
    CHECK(sum({7}) == 7);
    CHECK(count_ref({1.5, 2.5}) == 2);
    CHECK(weighted({1.0, 2.0, 3.0}, 2) == 28.0);
    CHECK(total_length({"ab", "cde", ""}) == 5);
    // Class elements: from their own lists (member by member, or by a constructor) and from objects.
    Point q = {5, 6};
    CHECK(point_sum({{1, 2}, {3, 4}}) == 46);
    CHECK(point_sum({{7}, q}) == 70 + 56);
    CHECK(pair_sum({{1, 2}, {3, 4}}) == 406);
    CHECK(largest<int>({3, 9, 2}) == 9);
    CHECK(largest<double>({1.5, -2.0, 0.25}) == 1.5);

    // Elements are expressions, evaluated once each, in order.
    counter = 0;
    int x = 10;
    CHECK(sum({x, x + 1, next_value(), next_value()}) == 10 + 11 + 3 + 6);
    CHECK(counter == 2);
    // Conversions to the element type.
    CHECK(sum({'a' - 'a', 2, (int)3.9}) == 5);
    std::initializer_list<double> d = {1, 2};
    CHECK(d.begin()[1] == 2.0);

    // The list constructor wins for filled braces; parentheses and empty braces choose the others.
    V a = {1, 2};
    CHECK(a.from == 1 && a.n == 2 && a.total() == 3);
    V b{1, 2};
    CHECK(b.from == 1 && b.n == 2);
    V c(1, 2);
    CHECK(c.from == 2);
    V f{5};
    CHECK(f.from == 1 && f.n == 1 && f.total() == 5);
    V g(5);
    CHECK(g.from == 3);
    V h{};
    CHECK(h.from == 4);
    V k = {1, 2, 3, 4, 5};
    CHECK(k.n == 5 && k.total() == 15);
    CHECK(take(V{4, 4, 4}) == 100 + 30 + 2);

    CHECK(file_list.size() == 3 && sum(file_list) == 15);
    CHECK(static_list_sum() == 15 && static_list_sum() == 15);
    Bag bag;
    bag.add({1, 2});
    bag.add({3});
    CHECK(bag.s == 6);

    // Range-for over a list object.
    int s = 0, n = 0;
    for (int v : l) {
        s = s * 10 + v;
        n++;
    }
    CHECK(s == 123 && n == 3);

    // Range-for over a brace list: declared elements, auto elements, nested loops.
    s = 0;
    for (int v : {1, 2, 3})
        s = s * 10 + v;
    CHECK(s == 123);
    int seen = 0;
    for (auto v : {x, x * 2, x + 5})
        seen += v;
    CHECK(seen == 10 + 20 + 15);
    double ds = 0;
    for (double v : {1.5, 2.5})
        ds += v;
    CHECK(ds == 4.0);
    n = 0;
    for (const char* w : {"ab", "cde"})
        for (const char* p = w; *p; p++)
            n++;
    CHECK(n == 5);
    s = 0;
    for (int a : {1, 2})
        for (int b : {3, 4, 5})
            s += a * b;
    CHECK(s == 36);
    int sizes = 0;
    for (auto c : {'a', 'b'})
        sizes += (int)sizeof c + (c == 'b');
    CHECK(sizes == 3);

    printf("%d %d %d\n", sum(l), sum({10, 20}), V{1, 2, 3}.total());
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures != 0;
}
