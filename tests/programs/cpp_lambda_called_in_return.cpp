#include <stdio.h>

// A function whose result is the value of a lambda called in its return.
auto scaled(int y) { return [&](int k) { return k * y; }(3); }
auto halved(double d) { return [=] { return d / 2; }(); }

struct Counter {
    int n;
    auto next() { return [this](int step) { n += step; return n; }(2); }
};

int main() {
    int x = 40;
    int r = [&] { return [&](int k) { return k + x; }(2); }();
    printf("%d\n", r);
    // By copy, three levels deep, and a lambda with no captures inside one with some.
    int deep = [=] { return [=](int a) { return [=](int b) { return a * b + x; }(a + 1); }(3); }();
    printf("%d\n", deep);
    long long wide = [&] { return [](long long v) { return v << 33; }(1); }();
    printf("%lld\n", (long long)wide);
    // A floating result.
    auto mixed = [&] { return [&] { return x / 3.0; }(); }();
    printf("%.3f\n", mixed);
    // Lambdas of the same shape in one function, each with its own values.
    int s1 = [&] { return [&](int k) { return k + x; }(1); }();
    int s2 = [&] { return [&](int k) { return k + x; }(2); }();
    int s3 = [&] { int t = [&](int k) { return k - x; }(3); return t; }();
    int s4 = [&] { int t = [&](int k) { return k - x; }(4); return t; }();
    printf("%d %d %d %d\n", s1, s2, s3, s4);
    // The inner lambda changes what the outer one captured by reference.
    int count = 0;
    int after = [&] { return [&] { count += 5; return count * 2; }(); }();
    printf("%d %d\n", after, count);
    printf("%d %.2f\n", scaled(7), halved(5.0));
    Counter c = { 10 };
    int first = c.next();
    printf("%d %d\n", first, c.next());
    return 0;
}
