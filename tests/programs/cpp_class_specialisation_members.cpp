/*
 * Prints values from explicit specialisations of class templates, whose members and constructors
 * differ from those of the primary templates. The inner blocks of main print their objects before
 * the closing brace, so the destructor lines follow, last object first. Box<int> and ns::Pair<int>
 * come from the primary templates and print nothing when destroyed.
 */
#include <stdio.h>
namespace ns {
template <class T> struct Pair { T a; Pair(T x) : a(x) {} };
template <> struct Pair<double> {
    double a; int tag;
    Pair(double x) : a(x * 2), tag(7) {}
    ~Pair() { printf("~Pair<double> %d\n", tag); }
    int twice() const;
};
// A member of an explicit specialisation is defined outside the class without a "template <>"
// prefix.
int Pair<double>::twice() const { return tag * 2; }
}
template <class T> struct Box { T v; Box(T x) : v(x) {} T get() const { return v; } };
template <> struct Box<char> {
    char v; int n;
    static int made;
    Box(char c) : v(c), n(1) { made++; }
    // The added 10 tells a copy from a fresh object: b has n 1, its copy c has 11.
    Box(const Box& o) : v(o.v), n(o.n + 10) { made++; }
    ~Box() { printf("~Box<char> %c %d\n", v, n); }
    int get() const;
    Box bump() const;
};
int Box<char>::made = 0;
int Box<char>::get() const { return n; }
Box<char> Box<char>::bump() const { return Box<char>(v + 1); }
template <> struct Box<long> {
    long v;
    Box();
    explicit Box(long x);
    ~Box();
    static long scale(long k) { return k * 100; }
};
Box<long>::Box() : v(-1) {}
Box<long>::Box(long x) : v(x * 3) {}
Box<long>::~Box() { printf("~Box<long> %ld\n", v); }
template <int N> struct Width { int width() const { return N; } };
// The base's argument is computed from the type: a two-byte short gives Width<16>, and width()
// returns 16.
template <> class Box<short> : public Width<sizeof(short) * 8> {
    short v;
public:
    Box(short s) : v(s) {}
    short value() const { return v; }
};
int main() {
    {
        Box<char> b('x');
        printf("%c %d made=%d\n", b.v, b.get(), Box<char>::made);
        Box<char> c(b);
        printf("%c %d made=%d\n", c.v, c.get(), Box<char>::made);
        Box<char> d = b.bump();
        printf("%c %d\n", d.v, d.get());
    }
    Box<int> i(5);
    printf("%d\n", i.get());
    {
        // l0 holds -1 and l1 holds 4 * 3 = 12, so scale gives 1200. l1 is destroyed before l0.
        Box<long> l0, l1(4);
        printf("%ld %ld %ld\n", l0.v, l1.v, Box<long>::scale(l1.v));
    }
    {
        ns::Pair<double> p(1.5);
        ns::Pair<int> q(3);
        printf("%g %d %d %d\n", p.a, p.tag, p.twice(), q.a);
    }
    Box<short> s(-3);
    printf("%d %d\n", s.value(), s.width());
    return 0;
}
