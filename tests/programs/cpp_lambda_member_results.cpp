// Lambdas and deduced results around classes: lambdas returned by member functions
// (capturing this, by copy, none), by free functions without captures, member templates
// that take lambdas (with captures or without, the latter pointers to functions that the
// lambdas inside capture) and whose deduced result is read after locals they declare,
// pointers to functions captured, copies of the object ("*this"), and generic lambdas made
// by function templates.
#include <stdio.h>

template <class T> struct Stack {
    T items[8];
    int n = 0;
    void push(T v) { items[n++] = v; }
    template <class F> void each(F f) const
    {
        for (int i = 0; i < n; i++)
            f(items[i]);
    }
    template <class F> int count(F f) const
    {
        int c = 0;
        each([&](const T& v) {
            if (f(v))
                c++;
        });
        return c;
    }
    template <class F> auto map_sum(F f) const
    {
        decltype(f(items[0])) s = 0;
        each([&s, f](const T& v) { s += f(v); });
        return s;
    }
};

struct Scale {
    int factor = 3;
    auto by() { return [this](int v) -> int { return v * factor; }; }
    auto bump() { return [this]() { factor++; }; }
    auto twice() const { return [=](int v) { return v * 2; }; }
    auto times() const { return [this](int v) { return v * factor; }; }
    auto plus(int k) const { return [this, k](int v) { return v + k + factor; }; }
};

template <class F> int at_three(F f) { return f(3); }

// "*this" captured: the closure holds a copy of the object.
struct Counter {
    int n = 1;
    int peek() const { return [*this] { return n * 2 + this->n; }(); }
    int later()
    {
        auto copy = [*this]() { return n; };
        auto ref = [this]() { return n; };
        n = 9;
        return copy() * 100 + ref();
    }
    int bumped()
    {
        auto m = [*this]() mutable { n += 10; return n; };
        int a = m(), b = m();
        return a * 1000 + b * 10 + n + at_three([m](int k) mutable { return m() + k; });
    }
};

auto make_inc() { return [](int x) { return x + 1; }; }
static int inc(int v) { return v + 1; }
static double mix(int a, double b) { return a * b; }
static int twice_of(int v) { return v * 2; }
template <class T> auto make_adder(T base) { return [base](auto x) { return base + x; }; }

int main()
{
    Stack<int> s;
    for (int i = 1; i <= 6; i++)
        s.push(i * i);
    int lim = 10, two = 2;
    printf("count: %d %d\n", s.count([two](int v) { return v % two == 0; }), s.count([lim](int v) { return v > lim; }));
    int one = 1;
    double quarter = 4.0;
    printf("map_sum: %d %.2f\n", s.map_sum([one](int v) { return v + one; }),
           s.map_sum([quarter](int v) { return v / quarter; }));
    printf("without captures: %d %d %.2f\n", s.count([](int v) { return v > 20; }),
           s.map_sum([](int v) { return v * 2; }), s.map_sum([](int v) { return v / 8.0; }));

    Scale sc;
    auto by = sc.by();
    sc.bump()();
    int r = by(5);
    printf("members: %d %d %d\n", r, sc.factor, sc.twice()(4));
    auto times = sc.times();
    int t5 = times(5);
    printf("results read from members: %d %d\n", t5, sc.plus(1)(2));

    auto made = make_inc();
    printf("no captures: %d %d %d\n", made(1), make_inc()(5), at_three(make_inc()));

    int (*fp)(int) = &inc;
    double (*mp)(int, double) = &mix;
    auto by_copy = [fp, mp](int x) { return fp(x) + mp(x, 0.5); };
    auto by_ref = [&fp](int x) { return fp(x) * 2; };
    auto by_default = [=](int x) { return fp(x) * 3; };
    fp = &twice_of;  // seen by the capture by reference only
    printf("pointers to functions: %.1f %d %d\n", by_copy(2), by_ref(1), by_default(1));

    Counter cn;
    int peeked = cn.peek(), later = cn.later(), bumped = cn.bumped();
    printf("copies of the object: %d %d %d %d\n", peeked, later, bumped, cn.n);

    auto add = make_adder(10);
    auto add_half = make_adder(0.5);
    printf("generic: %d %.1f %.1f\n", add(5), add(1.5), add_half(2));
    auto less = [](const auto& x, const auto& y) { return x < y; };
    printf("compare: %d %d\n", less(1, 2), less(2.5, 1.0));
    return 0;
}
