// Overloads declared inside function bodies: each call takes the one its arguments choose,
// in nested blocks, lambdas, member functions, templates and namespaces, and through pointers.
#include <stdio.h>
// Functions are declared inside bodies, and calls there choose among the overloads those
// declarations make visible, with most definitions further down at file scope. Overloads of one
// name compute different results, so the printed numbers tell which one ran. main runs main_a,
// main_b and main_c in turn.
struct P { int v; };
struct Q { int w; };
struct K {
    int run() {
        int pick(P);
        int pick(Q);
        P p = { 1 }; Q q = { 2 };
        return pick(p) * 10 + pick(q);
    }
};
template <class T> int tmpl(T t) {
    // Both arities are needed: tmpl(3) adds one(3) = 3 and one(3, 3) = 900, giving 903.
    int one(int);
    int one(int, int);
    return one(t) + one(t, t);
}
namespace ns {
    int h() {
        // A block declaration names a member of the enclosing namespace, so these are ns::n: 3 +
        // 40 = 43, where the global pair would give 21.
        int n(char);
        int n(long);
        return n('a') + n(5L);
    }
}
static int main_c() {
    int r(int*);
    int r(const char*);
    int x = 0;
    printf("%d %d\n", r(&x), r("s"));
    K k;
    printf("%d\n", k.run());
    printf("%d\n", tmpl(3));
    printf("%d\n", ns::h());
    int c1(int), c2(double);
    printf("%d %d\n", c1(1), c2(1.0));
    return 0;
}
int r(int*) { return 1; }
int r(const char*) { return 2; }
int pick(P p) { return p.v; }
int pick(Q q) { return q.w + 100; }
int one(int a) { return a; }
int one(int a, int b) { return a * b * 100; }
int n(char) { return 1; }
int n(long) { return 20; }
namespace ns { int n(char) { return 3; } int n(long) { return 40; } }
int c1(int) { return 5; }
int c2(double) { return 6; }
int fa(int x) { return x; }
static int main_a() {
    // Declarations in a block hide those at file scope, so fa(int) is repeated beside fa(double);
    // fa(2) is 2 and fa(2.5) is 250.
    extern int fa(int);
    extern int fa(double);
    int a = fa(2), b = fa(2.5);
    printf("%d %d\n", a, b);
    int k(int);
    int v = 3;
    int k(double);
    {
        printf("%d %d\n", k(v), k(1.5));
        auto l = [&]() { return k(v) + k(0.5); };
        printf("%d\n", l());
    }
    // The pointer's type selects the overload: p(1.0) is 10 and q(1) is 1.
    int (*p)(double) = k;
    int (*q)(int) = k;
    printf("%d %d\n", p(1.0), q(1));
    for (int i = 0; i < 1; i++) { int w(char); int w(int); printf("%d %d\n", w('c'), w(1)); }
    return 0;
}
int fa(double x) { return (int)(x * 100); }
int k(int x) { return x; }
int k(double x) { return (int)(x * 10); }
int w(char) { return 1; }
int w(int) { return 2; }
// Only fb(int) is visible here and only fb(double) in two, so the results are 1 and 15.
int one() { int fb(int); return fb(1); }
int two() { int fb(double); return fb(1.5); }
int gb(double);
int three() { int gb(int); int gb(double); return gb(1) + gb(1.5); }
static int four() { static int s = 0; int hb(int); int hb(const char*); s = hb("a") + hb(2); return s; }
static int main_b() {
    printf("%d %d %d %d\n", one(), two(), three(), four());
    return 0;
}
int fb(int x) { return x; }
int fb(double x) { return (int)(x * 10); }
int gb(int x) { return x; }
int gb(double x) { return (int)(x * 100); }
int hb(int x) { return x * 1000; }
int hb(const char*) { return 7; }
int main()
{
    main_a();
    main_b();
    main_c();
    return 0;
}
