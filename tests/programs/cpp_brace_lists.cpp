// Brace lists without a declared type: auto objects deduced from them, brace
// lists assigned to objects, passed to function templates and to parameters
// of class type, and returned.
#include <initializer_list>
#include <stdio.h>
#include "check.h"

static int sum(std::initializer_list<int> l)
{
    int s = 0;
    for (int x : l)
        s += x;
    return s;
}

static int kind(int) { return 1; }
static int kind(double) { return 2; }
static int kind(const char*) { return 3; }
static int kind(std::initializer_list<int>) { return 4; }
static int kind(std::initializer_list<double>) { return 5; }

struct Point {
    int x, y;
};

struct Line {
    Point a;
    int width;
};

// Built by a constructor from two values.
struct Pair {
    int v;
    Pair(int a, int b) : v(a * 100 + b) {}
};

// A list constructor, and the list's length kept.
struct Vec {
    int n, total, from;  // from: 1 list constructor, 2 list assignment
    Vec() : n(0), total(0), from(0) {}
    Vec(std::initializer_list<int> l) : n(0), total(0), from(1)
    {
        for (int x : l)
            n++, total += x;
    }
};

// A list assignment operator of its own.
struct Bag {
    int n, total, assigned;
    Bag() : n(0), total(0), assigned(0) {}
    Bag& operator=(std::initializer_list<int> l)
    {
        n = 0;
        total = 0;
        for (int x : l)
            n++, total += x * 10;
        assigned++;
        return *this;
    }
};

template <class F> static int total(std::initializer_list<int> l, F f)
{
    int s = 0;
    for (int x : l)
        s += f(x);
    return s;
}

template <class T> static T add_all(std::initializer_list<T> l)
{
    T s = 0;
    for (T x : l)
        s += x;
    return s;
}

template <class T> static int count_of(std::initializer_list<T> l, int extra) { return (int)l.size() * 10 + extra; }

template <class T> static int by_ref(const std::initializer_list<T>& l) { return (int)l.size() * 10 + (int)sizeof(T); }
template <class T> static T first_of(std::initializer_list<T> l) { return *l.begin(); }
template <class T, class U> static int both(std::initializer_list<T> a, std::initializer_list<U> b)
{
    return (int)(a.size() * 10 + b.size()) + (int)sizeof(U);
}

static int twice(int x) { return 2 * x; }

static int point_value(Point p) { return p.x * 10 + p.y; }
static int point_ref(const Point& p) { return p.x * 100 + p.y; }
static int line_value(Line l) { return point_value(l.a) * 10 + l.width; }
static int pair_value(Pair p) { return p.v; }
static int vec_value(const Vec& v) { return v.from * 1000 + v.n * 100 + v.total; }

// Overloads chosen for brace lists: by what the list can make, and how well.
struct Triple {
    int a, b, c;
};
static int which(Point) { return 1; }
static int which(int) { return 2; }
static int fits(Point) { return 1; }
static int fits(Triple) { return 3; }
static int pick(std::initializer_list<int>) { return 1; }
static int pick(Point) { return 2; }
static int pick(std::initializer_list<double>) { return 3; }
static int built(Pair p) { return p.v; }
static int built(int v) { return -v; }
static int list_or_text(std::initializer_list<const char*> l) { return (int)l.size(); }
static int list_or_text(int) { return -1; }
// An initializer_list parameter that takes the list is preferred to any other.
static int prefer(std::initializer_list<int> l) { return (int)l.size() * 1000; }
static int prefer(int v) { return v; }
static int prefer(Point p) { return p.x * 10; }
static int prefer_double(std::initializer_list<double>) { return 1; }
static int prefer_double(int) { return 2; }
struct TwoWays {
    int k;
    TwoWays(Point p, int z) : k(p.x + p.y + z) {}
    TwoWays(int a, int z) : k(a * 100 + z) {}
};

static Point make_point(int k) { return {k, k + 1}; }
static Point empty_point() { return {}; }
static Pair make_pair(int k) { return {k, 7}; }
static Vec make_vec() { return {4, 5, 6}; }
static int make_int() { return {42}; }
static int make_zero() { return {}; }

// Constructors and members that take objects made from brace lists.
struct Scaled {
    int v;
    Scaled(Point p, int k) : v(p.x * 100 + p.y * 10 + k) {}
};
struct Holder {
    Point p;
    void set(Point q) { p = q; }
    Point moved(int d) const { return {p.x + d, p.y + d}; }
};
template <class T> static int point_plus(Point p, T t) { return p.x + p.y + (int)t; }
static int with_default(Point p = {1, 2}) { return p.x * 10 + p.y; }

// Lists of static objects: at file scope and in a function.
auto file_list = {5, 6, 7};
static int kept_sum()
{
    static auto kept = {1, 2};
    int s = 0;
    for (int x : kept)
        s += x;
    return s;
}

struct Cursor {
    Point at;
    void home() { at = {0, 0}; }
    void put(int x) { at = {x, x * 2}; }
};

// A class template with a list constructor, built, assigned and returned from lists.
template <class T> struct Series {
    T items[8];
    int n;
    Series() : n(0) {}
    Series(std::initializer_list<T> l) : n(0)
    {
        for (T x : l)
            items[n++] = x;
    }
    T total() const
    {
        T s = 0;
        for (int i = 0; i < n; i++)
            s += items[i];
        return s;
    }
};
static Series<int> make_series() { return {1, 2, 3}; }
static double make_double() { return {3}; }

static int calls;
static int next_value() { return ++calls; }

int main()
{
    // auto from a brace list: an initializer_list of the elements' type.
    auto l = {1, 2, 3};
    CHECK(l.size() == 3 && sum(l) == 6);
    CHECK(kind(l) == 4);
    auto d = {1.5, 2.5};
    CHECK(kind(d) == 5 && d.size() == 2 && *d.begin() == 1.5);
    auto words = {"ab", "cde"};
    int letters = 0;
    for (const char* w : words)
        for (const char* p = w; *p; p++)
            letters++;
    CHECK(letters == 5);
    int v = 4;
    auto from_values = {v, v * 2, v + 1};
    CHECK(sum(from_values) == 4 + 8 + 5);
    calls = 0;
    auto once = {next_value(), next_value()};
    CHECK(calls == 2 && sum(once) == 3);
    // auto with one element in braces is that element's type.
    auto i{7};
    CHECK(kind(i) == 1 && sizeof i == sizeof(int) && i == 7);
    auto r{2.5};
    CHECK(kind(r) == 2 && r == 2.5);
    auto s{"text"};
    CHECK(kind(s) == 3 && s[1] == 'e');
    // A range-for over a brace list with an auto element.
    int seen = 0;
    for (auto x : {1, 2, 3})
        seen = seen * 10 + x;
    CHECK(seen == 123);

    // Assignment of a brace list to an initializer_list.
    std::initializer_list<int> m = {1};
    CHECK(sum(m = {4, 5}) == 9);
    CHECK((m = {7, 8, 9}).size() == 3);
    // To a class with a list constructor, and to one with a list assignment operator.
    Vec vec;
    vec = {1, 2, 3};
    CHECK(vec.from == 1 && vec.n == 3 && vec.total == 6);
    vec = {10};
    CHECK(vec.n == 1 && vec.total == 10);
    Bag bag;
    bag = {1, 2};
    CHECK(bag.assigned == 1 && bag.n == 2 && bag.total == 30);
    bag = {5, 5, 5};
    CHECK(bag.assigned == 2 && bag.n == 3 && bag.total == 150);
    // To an aggregate: what the list leaves out becomes zero.
    Point p = {1, 2};
    p = {3, 4};
    CHECK(p.x == 3 && p.y == 4);
    p = {5};
    CHECK(p.x == 5 && p.y == 0);
    p = {};
    CHECK(p.x == 0 && p.y == 0);
    Line line = {{1, 1}, 1};
    line = {{2, 3}, 4};
    CHECK(line.a.x == 2 && line.a.y == 3 && line.width == 4);
    line = {{6}};
    CHECK(line.a.x == 6 && line.a.y == 0 && line.width == 0);
    p = {v, v * 3};
    CHECK(p.x == 4 && p.y == 12);
    // To a class with a constructor.
    Pair pair(0, 0);
    pair = {3, 4};
    CHECK(pair.v == 304);
    // To a scalar: one brace level around the value.
    int x = 1;
    x = {3};
    CHECK(x == 3);
    x = {};
    CHECK(x == 0);
    int* ptr = &x;
    ptr = {};
    CHECK(ptr == 0);
    double dx = 0;
    dx = {2};
    CHECK(dx == 2.0);

    // Brace lists as arguments of function templates.
    CHECK(total({1, 2}, twice) == 6);
    CHECK(total({1, 2, 3}, [](int k) { return k * k; }) == 14);
    CHECK(add_all({1, 2, 3}) == 6);
    CHECK(add_all({1.5, 2.0}) == 3.5);
    CHECK(count_of({'a', 'b', 'c'}, 1) == 31);
    CHECK(count_of({p, p}, 2) == 22);
    CHECK(by_ref({1, 2, 3}) == 34 && by_ref({1.0, 2.0}) == 28);
    CHECK(first_of({"ab", "cd"})[1] == 'b');
    CHECK(both({1, 2}, {'a', 'b', 'c'}) == 24);
    // To parameters of class type: by value, by reference, with constructors.
    CHECK(point_value({1, 2}) == 12);
    CHECK(point_value({}) == 0);
    CHECK(point_ref({3, 4}) == 304);
    CHECK(line_value({{1, 2}, 3}) == 123);
    CHECK(pair_value({5, 6}) == 506);
    CHECK(vec_value({1, 2}) == 1203);
    // Overloads: an aggregate from two values, a scalar from one or none, the aggregate
    // that has room for three; an initializer_list of the elements' own type first.
    CHECK(which({1, 2}) == 1);
    CHECK(which({5}) == 2);
    CHECK(which({}) == 2);
    CHECK(fits({1, 2, 3}) == 3);
    CHECK(pick({1, 2}) == 1);
    CHECK(pick({1, 2, 3}) == 1);
    CHECK(pick({1.5, 2.5}) == 3);
    CHECK(built({1, 2}) == 102);
    CHECK(built({4}) == -4);
    CHECK(list_or_text({"a", "b", "c"}) == 3);
    CHECK(prefer({6}) == 1000 && prefer({4, 5}) == 2000 && prefer({1, 2, 3}) == 3000);
    CHECK(prefer_double({6}) == 1);
    TwoWays tw1({1, 2}, 3), tw2({7}, 3);
    CHECK(tw1.k == 6 && tw2.k == 703);
    // Returned brace lists.
    Point q = make_point(4);
    CHECK(q.x == 4 && q.y == 5);
    q = empty_point();
    CHECK(q.x == 0 && q.y == 0);
    CHECK(make_pair(2).v == 207);
    Vec w = make_vec();
    CHECK(w.from == 1 && w.n == 3 && w.total == 15);
    CHECK(make_int() == 42 && make_double() == 3.0 && make_zero() == 0);

    // Objects from brace lists as constructor and member function arguments, as a
    // function template's argument for a parameter of class type, and assigned
    // through members, elements and pointers.
    Scaled sc({1, 2}, 3);
    CHECK(sc.v == 123);
    CHECK(point_plus({1, 2}, 3.5) == 6);
    Holder h;
    h.set({5, 6});
    CHECK(h.p.x == 5 && h.p.y == 6);
    CHECK(h.moved(1).y == 7);
    h.p = {7, 8};
    CHECK(h.p.x == 7 && h.p.y == 8);
    Point arr[2] = {{1, 2}, {3, 4}};
    arr[1] = {9, 9};
    CHECK(arr[1].x + arr[0].y == 11);
    Point* pp = &arr[0];
    *pp = {4, 4};
    pp[1] = {};
    CHECK(arr[0].x == 4 && arr[1].x == 0 && arr[1].y == 0);
    CHECK((p = {3, 4}).y == 4);
    // Default arguments, lambdas, and a class template's list constructor.
    CHECK(with_default() == 12 && with_default({3, 4}) == 34);
    auto list_size = [](std::initializer_list<int> l) { return (int)l.size(); };
    CHECK(list_size({1, 2, 3}) == 3);
    auto difference = [](Point a) { return a.x - a.y; };
    CHECK(difference({9, 4}) == 5);
    Series<int> series = {1, 2};
    CHECK(series.n == 2 && series.total() == 3);
    series = {3, 4, 5};
    CHECK(series.n == 3 && series.total() == 12);
    Series<double> halves{1.5, 2.5};
    CHECK(halves.total() == 4.0);
    CHECK(make_series().total() == 6);
    Series<int> none = {};
    CHECK(none.n == 0);

    // Static lists, members assigned inside member functions and through references,
    // and lists of class objects.
    int fs = 0;
    for (int k : file_list)
        fs += k;
    CHECK(fs == 18 && kept_sum() == 3 && kept_sum() == 3);
    Cursor cur;
    cur.put(3);
    CHECK(cur.at.x == 3 && cur.at.y == 6);
    cur.home();
    CHECK(cur.at.x == 0 && cur.at.y == 0);
    Point& ref = p;
    ref = {11, 12};
    CHECK(p.x == 11 && p.y == 12);
    auto points = {Point{1, 2}, Point{3, 4}};
    int ps = 0;
    for (const Point& e : points)
        ps += e.x * e.y;
    CHECK(points.size() == 2 && ps == 14);
    // Temporaries of aggregates named by their type.
    Point named = Point{5, 6};
    CHECK(named.x == 5 && named.y == 6);
    CHECK((point_value(Point{1, 2}) == 12 && Point{3, 4}.y == 4));
    named = Point{};
    CHECK(named.x == 0 && named.y == 0);
    // Objects made by new from brace lists.
    Point* np = new Point{1, 2};
    Point* nz = new Point{};
    int* ni = new int{5};
    int* n0 = new int{};
    Vec* nv = new Vec{1, 2, 3};
    Pair* npair = new Pair{3, 4};
    CHECK(np->x == 1 && np->y == 2 && nz->x == 0 && nz->y == 0 && *ni == 5 && *n0 == 0);
    CHECK(nv->from == 1 && nv->n == 3 && npair->v == 304);
    delete np;
    delete nz;
    delete ni;
    delete n0;
    delete nv;
    delete npair;

    printf("%d %d %d %d\n", sum(l), point_value({7, 8}), add_all({10, 20}), make_point(1).y);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures != 0;
}
