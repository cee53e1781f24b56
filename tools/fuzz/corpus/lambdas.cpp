/*
 * Contrasts captures by copy and by reference, printing "11 15 81 3 22".
 */
#include <stdio.h>
template <typename F> int apply(F f, int x) { return f(x); }
struct Acc { int total = 0; void add(int v) { total += v; } };
int main()
{
    int base = 10;
    // Copies base while it is 10, so add(1) stays 11 after bump().
    auto add = [base](int v) { return base + v; };
    auto bump = [&base]() { base++; };
    auto square = [](int v) -> long { return (long)v * v; };
    bump();
    Acc acc;
    auto feed = [&acc](int v) mutable { acc.add(v); };
    for (int i = 0; i < 3; i++)
        feed(i);
    // Copies base after bump(), so 11 * 2 gives 22.
    auto later = [=]() { return base * 2; };
    printf("%d %d %ld %d %d\n", add(1), apply([](int v) { return v * 3; }, 5), square(9), acc.total, later());
    return 0;
}
