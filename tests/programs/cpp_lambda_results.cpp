// Lambdas without captures are functions: converted to function pointers, passed and
// called at once. Lambdas returned from functions keep their captured copies after the
// frame that made them is gone.
#include <stdio.h>

static int apply(int (*f)(int), int v) { return f(v); }
typedef int (*binop)(int, int);
static int fold(binop op, int a, int b, int c) { return op(op(a, b), c); }

auto make_adder(int n) { return [n](int x) { return x + n; }; }
auto make_counter(int start)
{
    return [start]() mutable { return ++start; };
}
struct Pt {
    int x, y;
};
auto make_offset(Pt p) { return [p](int d) { return p.x * 100 + p.y + d; }; }
static int burn(int n)
{
    // Overwrites the stack where the makers' frames were.
    volatile int pad[64];
    for (int i = 0; i < 64; i++)
        pad[i] = n + i;
    return pad[n & 63];
}

int main()
{
    int (*twice)(int) = [](int x) { return x * 2; };
    auto square = [](int x) { return x * x; };
    printf("to pointers: %d %d %d %d\n", twice(4), square(5), apply(square, 6), apply([](int v) { return v - 1; }, 10));
    printf("as argument: %d\n", fold([](int a, int b) { return a * 10 + b; }, 1, 2, 3));
    binop add = [](int a, int b) -> int { return a + b; };
    printf("called at once: %d %d\n", add(2, 3), [](int z) { return z + 100; }(5));
    auto add3 = make_adder(3);
    auto add10 = make_adder(10);
    burn(7);
    printf("returned: %d %d %d\n", add3(4), add10(4), make_adder(100)(1));
    auto counter = make_counter(5);
    burn(9);
    counter();
    int after = counter();
    printf("returned mutable: %d\n", after);
    Pt p = { 1, 2 };
    auto off = make_offset(p);
    p.x = 9;
    burn(3);
    printf("returned class copy: %d\n", off(5));
    return 0;
}
