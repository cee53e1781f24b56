// noexcept on members of class templates, virtual overrides, defaulted members and members defined outside
// their class.
#include <stdio.h>
template <class T> struct Box {
    T v;
    Box(T x) noexcept : v(x) {}
    // Copies the value and leaves the source as it was.
    Box(Box&& o) noexcept : v(o.v) {}
    T get() const noexcept { return v; }
};
struct Base { virtual int f() const noexcept { return 1; } virtual ~Base() noexcept {} };
// An override may not have a looser exception promise than the base function, so noexcept is
// required here.
struct Der : Base { int f() const noexcept override { return 2; } };
struct P {
    int k;
    P() noexcept = default;
    P(const P&) noexcept = default;
    P& operator=(const P&) noexcept = default;
    P(int a) noexcept;
    int twice() const noexcept;
};
P::P(int a) noexcept : k(a) {}
int P::twice() const noexcept { return k * 2; }
int main() {
    Box<int> b(3);
    Box<int> c(static_cast<Box<int>&&>(b));
    Der d;
    const Base& r = d;
    P p(4), q;
    // q.k has no value until this assignment, so it must come before q.twice(), which then gives
    // 8.
    q = p;
    printf("%d %d %d %d\n", c.get(), r.f(), q.twice(), (int)noexcept(p.twice()));
    return 0;
}
