// explicit operator bool in contextual conversions: the condition of ?: (nested, in templates,
// returns, member and call operands), !, && and ||.
#include <stdio.h>
// Prints values chosen by objects whose conversion to bool is explicit, so it applies only where
// the language itself asks for a condition. main runs main_a, then main_b, and prints main_b's
// result, which is 0 when both a and p convert to true. Nothing is compared here: the printed text
// is the result.
struct Flag {
    bool on;
    explicit Flag(bool b) : on(b) { }
    explicit operator bool() const { return on; }
};
struct Holder { Flag f; Holder() : f(true) { } Flag get() const { return f; } };
template <class T> int pick(const T& t) { return t ? 10 : 20; }
int ret(const Flag& f) { return f ? 7 : 8; }
struct Name { const char* n; };
static int main_a() {
    Holder h; Holder* p = &h;
    Flag z(false);
    printf("%d %d %d\n", h.f ? 1 : 2, p->f ? 3 : 4, h.get() ? 5 : 6);
    printf("%d %d %d\n", pick(z), pick(h.f), ret(z));
    Name a = { "a" }, b = { "b" };
    // The chosen arm is a whole Name, and n is read from it afterwards; z is false, so this prints
    // b.
    printf("%s\n", (z ? a : b).n);
    double d = h.f ? 1.5 : 2;
    printf("%.1f\n", d);
    int n = (z ? 1 : (h.f ? 2 : 3));
    printf("%d\n", n);
    bool t = z ? false : true;
    printf("%d\n", t);
    return 0;
}
template <class T> struct Opt {
    T v; bool has;
    Opt(T x, bool h) : v(x), has(h) { }
    explicit operator bool() const { return has; }
    const T& operator*() const { return v; }
};
struct Out2 { bool b; explicit operator bool() const; };
Out2::operator bool() const { return b; }
struct Ptr { int* p; explicit operator bool() const { return p != 0; } int& operator*() { return *p; } };
static int main_b() {
    Opt<int> a(3, true), b(4, false);
    printf("%d %d\n", a ? *a : -1, b ? *b : -1);
    Out2 o = { true };
    printf("%s\n", o ? "yes" : "no");
    int k = 9; Ptr p = { &k }, q = { 0 };
    // Only the chosen arm is evaluated, so q's null pointer is not dereferenced and the line is 9
    // 0.
    printf("%d %d\n", p ? *p : 0, q ? *q : 0);
    printf("%d\n", !q ? 1 : 0);
    return (a && p) ? 0 : 1;
}
int main()
{
    main_a();
    printf("%d\n", main_b());
    return 0;
}
