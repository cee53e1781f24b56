// Functions whose result type is written after the parameters, or deduced from their returns.
#include <stdio.h>

// Small functions with trailing or deduced result types are called from main, which prints their
// values and the sizes of their call expressions. The value shows that the body ran correctly, and
// sizeof shows the result type without running the call. Members of Counter and Box repeat the
// test inside classes.
struct Pt {
    int x, y;
};
struct Big {
    int v[6];
};
auto twice(int a) -> int { return a * 2; }
auto next(int a) { return a + 1; }
auto half(double v) { return v / 2; }
auto make(int a) -> Pt { Pt p = { a, a + 1 }; return p; }
auto make_big(int a) -> Big { Big b = { { a, a, a, a, a, a + 1 } }; return b; }
auto pick(int* p, int i) -> int* { return p + i; }
auto ref(int* p, int i) -> int& { return p[i]; }
auto sign(int v)
{
    if (v < 0)
        return -1;
    if (v > 0)
        return 1;
    return 0;
}
// The cast comes before the shift, so wide(1) is 8589934592, which a 32-bit int could not hold.
auto wide(int v) { return (long long)v << 33; }
auto ratio(int a, int b) { return (float)a / b; }
auto name(int i) { return i ? "one" : "zero"; }
struct Counter {
    int n;
    auto bump() -> int { return ++n; }
    auto get() const { return n * 10; }
};
auto sum_to(int n)
{
    int s = 0;
    for (int i = 1; i <= n; i++)
        s += i;
    return s;
}
auto add(int a, double b) -> decltype(a + b) { return a + b; }
auto next_of(int* p) -> decltype(p) { return p + 1; }
// c + 1 is an int, but the result type converts it back to char, so bumped('a') prints as b and
// has size 1.
auto bumped(char c) -> decltype(c) { return c + 1; }
auto mixed(bool b)
{
    int x = 3;
    double y = 2.5;
    // int times double is double, so both returns agree on the deduced type: true gives 3 * 2.5 =
    // 7.5, false gives 2.5.
    if (b)
        return x * y;
    return y;
}
auto fact(int n)
{
    // This return must come before the recursive one: it fixes the deduced type as int, which the
    // call to fact below needs.
    if (n < 2)
        return 1;
    return n * fact(n - 1);
}
struct Box {
    int v;
    auto get() { return v; }
    auto twice() { return get() * 2; }
};
auto later(int a) -> int;
auto later(int a) -> int { return a - 1; }

int main()
{
    int arr[3] = { 1, 2, 3 };
    printf("trailing: %d %d %d %d %d\n", twice(4), make(5).y, *pick(arr, 2), make_big(2).v[5], later(8));
    // The result is a reference into arr, so the assignment changes arr[0] itself.
    ref(arr, 0) = 40;
    printf("reference result: %d\n", arr[0]);
    printf("deduced: %d %g %d %d %d\n", next(4), half(3), sign(-5), sign(7), sign(0));
    printf("sizes: %d %d %d %d\n", (int)sizeof(half(1)), (int)sizeof(next(1)), (int)sizeof(wide(1)),
           (int)sizeof(ratio(1, 2)));
    printf("values: %lld %g %s %s\n", wide(1), ratio(1, 4), name(1), name(0));
    printf("result of a local: %d %d\n", sum_to(10), (int)sizeof(sum_to(1)));
    printf("decltype of parameters: %g %d %c %d %d\n", add(1, 2.5), *next_of(arr), bumped('a'),
           (int)sizeof(add(1, 1)), (int)sizeof(bumped('x')));
    Box box = { 21 };
    printf("locals, recursion, members: %g %g %d %d %d %d\n", mixed(true), mixed(false), (int)sizeof(mixed(true)),
           fact(5), box.get(), box.twice());
    auto v = next(10) + twice(1);
    printf("auto of results: %d\n", v);
    Counter c = { 1 };
    c.bump();
    printf("members: %d %d\n", c.bump(), c.get());
    return 0;
}
