// Init-captures: a member of the closure from a value written in the capture list, by
// copy ("[n = 0]", deduced as auto deduces) or by reference ("[&r = x]"), with mutable
// state, beside ordinary captures, inside other lambdas (whose captures the value may
// read) and in lambdas called or returned without a written result type.
#include <stdio.h>

struct Tag {
    int v;
    Tag(int x) : v(x) { printf(" Tag(%d)", v); }
    Tag(const Tag& o) : v(o.v + 10) { printf(" copy(%d)", v); }
    ~Tag() { printf(" ~Tag(%d)", v); }
};

struct Acc {
    int total = 3;
    int run() { return [this]() { return [t = total * 2]() { return t; }(); }(); }
};

int main()
{
    auto counter = [n = 0]() mutable { return ++n; };
    counter();
    counter();
    printf("counter: %d\n", counter());

    int x = 4;
    auto f = [y = x * 2, &r = x](int k) {
        r += k;
        return y + r;
    };
    int got = f(1);
    printf("copy and reference: %d %d\n", got, x);

    const char* word = "hello";
    auto g = [w = word, len = 5]() { return w[len - 1]; };
    double d = 1.5;
    auto h = [d2 = d * 2, x]() { return d2 + x; };
    auto s = [text = "abc"]() { return text[1]; };
    printf("deduced: %c %.1f %c\n", g(), h(), s());

    Tag t(1);
    printf("a class object:");
    {
        auto k = [c = t]() { return c.v; };
        auto m = [c = t.v * 3]() { return c; };
        printf(" %d %d\nleaving:", k(), m());
    }
    printf("\n");

    int total = 0;
    auto add = [&sum = total, step = 3](int times) {
        for (int i = 0; i < times; i++)
            sum += step;
    };
    add(4);
    printf("by reference: %d\n", total);

    int r = 5, j = 2;
    auto outer = [&r, j]() { return [m = r + j, &q = r]() { q++; return m; }(); };
    int a = outer();
    printf("nested: %d %d\n", a, r);
    auto outer2 = [&]() { return [v = r * 10](int w) { return v + w; }; };
    printf("returned: %d\n", outer2()(1));
    Acc acc;
    printf("from this: %d\n", acc.run());
    return 0;
}
