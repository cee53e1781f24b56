// Lambdas at file scope, made anew in each pass of a loop, nested with default captures,
// and in a function called more than once; auto objects holding functions.
#include <stdio.h>

auto file_fn = [](int x) { return x + 1; };
static int twice(int a) { return a * 2; }
struct S {
    static int thrice(int a) { return a * 3; }
};
static int apply(int (*f)(int), int v) { return f(v); }
static int run(int n)
{
    int total = 0;
    for (int i = 0; i < n; i++) {
        auto add = [&total, i](int m) { total += i * m; };
        add(2);
    }
    return total;
}

int main()
{
    int first = run(3);
    int second = run(4);
    printf("file scope and loops: %d %d %d\n", file_fn(1), first, second);
    auto fp = &twice;
    auto fq = twice;
    auto fs = S::thrice;
    printf("auto functions: %d %d %d %d\n", fp(3), fq(21), fs(5), apply(fq, 4));
    int base = 3;
    auto outer = [=](int v) {
        auto inner = [=](int w) { return v * w + base; };
        return inner(2);
    };
    printf("nested defaults: %d %d\n", outer(5), outer(6));
    int hits = 0;
    auto count_if_even = [&hits](int v) {
        if (v % 2 == 0)
            hits++;
        return hits;
    };
    for (int v = 0; v < 7; v++)
        count_if_even(v);
    printf("stateful by reference: %d\n", hits);
    return 0;
}
