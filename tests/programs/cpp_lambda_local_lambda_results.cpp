/*
 * Prints the results of functions and lambdas whose return type is deduced from a call to another
 * lambda declared in their own body. The printf formats match the types that should be deduced, so
 * a wrong deduction shows in the output. The cases share no state.
 */
#include <stdio.h>
static auto scaled(int k)
{
    auto in = [k](int v) { return v * k; };
    return in(2) + 0.5;
}
struct Meter {
    int base;
    auto reading(int k) const
    {
        auto in = [this, k](short v) { return base + v * k; };
        return in(3) * 1.0f;
    }
};
int main()
{
    auto outer = [](int k) { auto in = [k](int v) { return v * k; }; return in(2) + 0.5; };
    // sizeof does not evaluate its operand, so outer runs once here; the second value is the size
    // of the deduced double.
    printf("%g %d\n", outer(3), (int)sizeof(outer(3)));
    auto whole = [](int k) { auto in = [](int v) { return v * 2; }; return in(k); };
    printf("%d %d\n", whole(4), (int)sizeof(whole(4)));
    auto ptr = [](int k) { auto in = [k](const char* s) { return s + k; }; return in("abcdef"); };
    printf("%s\n", ptr(2));
    auto dbl = [](double d) {
        auto half = [](double x) { return x / 2; };
        auto twice = [&](double x) { return half(x) * 4; };
        return twice(d) - 1;
    };
    printf("%g\n", dbl(3.0));
    // The explicit double result makes the division floating: 3.0 / 4 gives 0.75, where a deduced
    // int would give 0.
    auto written = [](int k) { auto in = [k](int v) -> double { return v * k; }; return in(1) / 4; };
    printf("%g\n", written(3));
    auto bare = [](int k) { auto in = [k] { return k * 1.5; }; int n = 2; return in() * n; };
    printf("%g\n", bare(3));
    // k is the closure's own copy, so 1 + 3 > 4 is false and 2 + 3 > 4 is true.
    auto counted = [](int k) { auto in = [k](int v) mutable { k += v; return k > 4; }; return in(3); };
    printf("%d %d\n", counted(1), counted(2));
    auto deep = [](int k) {
        auto in = [k](int v) { auto inner = [v](long w) { return w * v + 0.25; }; return inner(k); };
        return in(2) + 1;
    };
    printf("%g\n", deep(3));
    auto stored = [](int k) { auto in = [k](int v) { return v * 0.5 * k; }; auto x = in(3); return x; };
    printf("%g\n", stored(3));
    printf("%g %g\n", scaled(5), Meter{4}.reading(2));
    return 0;
}
