// Direct initialisation in lambdas, loops, blocks and member functions of class templates.
#include <stdio.h>
template <class T> struct Box { T v; T get() const { T copy(v); T more{copy}; return more; } };
int main() {
    auto add = [](int a) { int b(a * 2); int c{b + 1}; return c; };
    Box<double> bd{1.5};
    Box<int> bi = {4};
    int k(add(3));
    for (int i(0); i < 2; i++) { int j(i); k += j; }
    printf("%d %g %d\n", k, bd.get(), bi.get());
    return 0;
}
