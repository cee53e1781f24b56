// Lambdas meeting templates: lambdas with and without captures (and plain functions) passed
// to function templates, made inside function templates instantiated for several types (each
// instance has its own lambda), capturing values of template parameters, and made inside
// member functions of class templates.
#include <stdio.h>

template <class F> int apply(F f, int x) { return f(x); }
static int halve(int x) { return x / 2; }

template <class F> int sum_over(F f, int n)
{
    int s = 0;
    for (int i = 0; i < n; i++)
        s += f(i);
    return s;
}

template <class F> void repeat(int n, F f)
{
    for (int i = 0; i < n; i++)
        f();
}

// One lambda text, two instances: the lambda's parameter and result follow T.
template <class T> T twice_of(T v)
{
    auto dbl = [](T x) { return x + x; };
    return dbl(v);
}

template <class T> int size_seen(T v)
{
    auto sz = [v]() { return (int)sizeof(v); };
    return sz();
}

template <class T> double scaled(T v, double k)
{
    auto f = [v, k](int m) { return (double)v * k * m; };
    return f(2);
}

// A value template parameter captured through a local copy.
template <int N> int add_n(int x)
{
    int n = N;
    auto f = [n](int y) { return y + n; };
    return f(x);
}

// A template parameter's value used in a lambda without capture.
template <int N> int times_n(int x)
{
    auto f = [](int y) { return y * N; };
    return f(x);
}

// Lambdas made in an instance and passed on to another template.
template <class F, class T> T call_with(F f, T v) { return f(v); }
template <class T> T shifted(T v, T by)
{
    auto f = [by](T x) { return x + by; };
    auto g = [](T x) { return x * 2; };
    return call_with(f, v) + call_with(g, v);
}

template <class T> T accumulate_into(T start, int n)
{
    T total = start;
    auto add = [&total](int i) { total += (T)i; };
    for (int i = 1; i <= n; i++)
        add(i);
    return total;
}

template <class F> int twice(F f) { return f() + f(); }

template <class T> struct Box {
    T items[4];
    int count;
    void fill(T start)
    {
        count = 4;
        auto put = [this, start](int i) { items[i] = start + (T)i; };
        for (int i = 0; i < 4; i++)
            put(i);
    }
    T total() const
    {
        T s = 0;
        auto add = [&s](T v) { s += v; };
        for (int i = 0; i < count; i++)
            add(items[i]);
        return s;
    }
};

int main()
{
    int base = 100;
    auto sq = [](int x) { return x * x; };
    auto cube = [](int x) -> int { return x * x * x; };
    auto plus_base = [base](int x) { return x + base; };
    int hits = 0;
    auto counted = [&hits](int x) {
        hits++;
        return x - 1;
    };
    printf("apply: %d %d %d %d\n", apply(sq, 7), apply(sq, 3), apply(plus_base, 1), apply(plus_base, 2));
    int r1 = apply(counted, 10);
    int r2 = apply(counted, 20);
    printf("apply by ref: %d %d hits %d\n", r1, r2, hits);
    printf("apply in place: %d %d\n", apply([](int x) { return x * 3; }, 5), apply([base](int x) { return base - x; }, 5));

    printf("no captures: %d %d %d\n", apply(cube, 2), apply(cube, 3), sum_over(cube, 4));
    printf("function: %d %d %d\n", apply(halve, 9), apply(halve, 40), sum_over(halve, 6));
    printf("loop: %d %d\n", sum_over(sq, 5), sum_over([base](int i) { return i + base; }, 3));
    int ticks = 0;
    repeat(4, [&ticks]() { ticks += 10; });
    repeat(3, [&]() { ticks++; });
    printf("repeat: %d\n", ticks);

    printf("two instances: %d %.2f %d\n", twice_of(21), twice_of(1.25), twice_of(4));
    printf("sizes: %d %d %d\n", size_seen('a'), size_seen(1.0), size_seen(7));
    printf("scaled: %.2f %.2f\n", scaled(3, 0.5), scaled(2.5, 2.0));
    printf("nested: %d %.2f\n", shifted(3, 4), shifted(1.5, 0.25));
    printf("by reference in instance: %d %.2f\n", accumulate_into(0, 4), accumulate_into(0.5, 3));
    int n = 0;
    int a = twice([&n]() { return ++n; });
    int b = twice([n]() { return n * 10; });
    printf("twice: %d %d %d\n", a, b, n);
    printf("value parameter: %d %d %d %d\n", add_n<5>(1), add_n<50>(1), times_n<3>(7), times_n<4>(7));

    Box<int> bi;
    bi.fill(10);
    Box<double> bd;
    bd.fill(0.5);
    printf("class template: %d %.2f\n", bi.total(), bd.total());
    return 0;
}
