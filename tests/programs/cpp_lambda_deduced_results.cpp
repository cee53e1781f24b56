// Lambdas without a written result type: results read from a member of a braced
// object, from a lambda called in the return (with the outer lambda's own locals),
// returned lambdas that capture the outer lambda's captures (by copy, by reference,
// the enclosing object), generic lambdas, lambdas passed to templates, mutable state
// and recursion through a function wrapper of the program's own.
#include <stdio.h>

struct Span {
    int from, to;
    int length() const { return to - from; }
};

struct Range {
    int lo, hi;
    Range(int a, int b) : lo(a), hi(b) {}
    int width() const { return hi - lo; }
    double middle() const { return (lo + hi) / 2.0; }
};

struct Tally {
    int total = 3;
    int run(int k)
    {
        // The inner lambda runs before the outer one returns; with total 3, now(4) is 3 + 4 = 7.
        auto now = [this](int v) { return [this, v]() { return total + v; }(); };
        // Returns a closure that runs after later() has ended, so v and k must be held by copy.
        // total is still read through the captured this pointer: 3 * 2 + 4 = 10, and run(4) gives
        // 710.
        auto later = [=](int v) { return [=] { return total * v + k; }; };
        return now(k) * 100 + later(2)();
    }
};

template <class F> int apply_twice(F f, int x) { return f(f(x)); }
template <class F> void each(const int* a, int n, F f)
{
    for (int i = 0; i < n; i++)
        f(a[i]);
}

template <class R, class A, class F> struct Thunk {
    // F is fixed when the thunk is instantiated, so the cast restores the type that void* lost. o
    // must point to an F.
    static R call(void* o, A a) { return (*(F*)o)(a); }
};

// A function wrapper: the callable's address and a thunk that calls it.
template <class R, class A> struct Fn {
    void* obj;
    R (*thunk)(void*, A);
    Fn() : obj(0), thunk(0) {}
    // Takes an lvalue and keeps only its address, so the callable must outlive the Fn and its
    // copies.
    template <class F> Fn(F& f)
    {
        obj = &f;
        thunk = &Thunk<R, A, F>::call;
    }
    R operator()(A a) const { return thunk(obj, a); }
};

int main()
{
    auto span = [](int a, int b) { return Span{a, b}.length(); };
    auto range = [](int a, int b) { return Range{a, b}.width() * 2; };
    auto mid = [](int a) { return Range{a, a + 3}.middle(); };
    printf("braced: %d %d %.1f\n", span(3, 10), range(1, 5), mid(2));

    auto called = [](int n) {
        int k = n * 2;
        return [k](int v) { return v + k; }(3);
    };
    auto called_ref = [](int n) {
        int k = n * 2, j = 1;
        // Capturing the locals by reference works because the lambda is called while they still
        // exist: 10 + 1 + 5 = 16.
        return [&]() { return k + j + n; }();
    };
    auto called_real = [](double d) {
        double half = d / 2;
        return [=] { return half + 0.25; }();
    };
    printf("called: %d %d %.2f\n", called(5), called_ref(5), called_real(3.0));

    int base = 100, r = 5;
    // The returned lambda copies base and d, since d is gone once maker returns.
    auto maker = [base](int d) { return [base, d](int x) { return base + d + x; }; };
    auto m = maker(7);
    auto maker_all = [=](int d) { return [=](int x) { return base + d + x + r; }; };
    printf("copies: %d %d\n", m(1), maker_all(2)(3));
    // r is the variable of main through both levels, while d is copied. add(10) raises r from 5 to
    // 15 and returns 15 + 1 = 16.
    auto adder = [&r](int d) { return [&r, d](int x) { r += x; return r + d; }; };
    auto add = adder(1);
    int first = add(10);
    printf("by reference: %d %d\n", first, r);
    // The inner copy is taken when copy_of_ref is called, not when it is declared. doubled holds
    // 15 and gives 30 even after r becomes 21; a new call gives 42.
    auto copy_of_ref = [&r]() { return [r]() { return r * 2; }; };
    auto doubled = copy_of_ref();
    r = 21;
    printf("copy of a reference: %d %d\n", doubled(), copy_of_ref()());
    auto nested_all = [&](int d) {
        int twice_d = d * 2;
        return [&](int x) { return r * x + twice_d + base; }(2);
    };
    printf("nested [&]: %d\n", nested_all(3));
    Tally t;
    printf("this: %d\n", t.run(4));

    auto twice = [](auto x) { return x * 2; };
    auto sum2 = [](auto a, auto b) { return a + b; };
    auto scaled = [base](const auto& v, auto f) { return v * base * f; };
    printf("generic: %d %.1f %d %.2f %.1f\n", twice(21), twice(1.25), sum2(2, 3), sum2(0.5, 0.25),
           scaled(2, 0.5));

    int k = 3;
    auto mulk = [k](int x) { return x * k; };
    printf("template: %d %d\n", apply_twice(mulk, 2), apply_twice(twice, 5));
    int sum = 0;
    int arr[4] = {1, 2, 3, 4};
    each(arr, 4, [&sum](int v) { sum += v * v; });
    printf("each: %d\n", sum);

    int c = 10;
    auto step = [c]() mutable {
        c += 5;
        return c;
    };
    int a1 = step();
    int a2 = step();
    // Copies the current state, c = 20. The copy and the original then advance separately, and
    // each returns 25; the outer c stays 10.
    auto copy = step;
    int a3 = copy();
    int a4 = step();
    printf("mutable: %d %d %d %d %d\n", a1, a2, a3, a4, c);

    Fn<int, int> fact;
    // Captures fact by reference because fact is still empty here. It must be assigned before the
    // first call, as the default thunk is null; the recursion then goes through it.
    auto f = [&fact](int n) { return n <= 1 ? 1 : n * fact(n - 1); };
    fact = Fn<int, int>(f);
    Fn<long long, int> fib;
    auto g = [&fib](int n) -> long long { return n < 2 ? n : fib(n - 1) + fib(n - 2); };
    fib = Fn<long long, int>(g);
    printf("recursion: %d %lld\n", fact(6), fib(20));
    return 0;
}
