// Overloaded functions: the best match among int, double, char, long long,
// unsigned, pointers, references and classes, members overloaded on their
// parameters and on const, and constructors chosen by their arguments.
#include "check.h"
struct Base { int b; };
struct Derived : Base { int d; };
// Unrelated to Base, so a pointer to it can reach only the void* overload of f.
struct Other { int o; };

static int f(int) { return 1; }
static int f(double) { return 2; }
static int f(char) { return 3; }
static int f(long long) { return 4; }
static int f(const char*) { return 5; }
static int f(Base*) { return 6; }
static int f(void*) { return 7; }
static int f(unsigned) { return 8; }

static int g(int, int) { return 1; }
static int g(double, int) { return 2; }
static int g(int) { return 3; }

static int h(Base&) { return 1; }
static int h(const Base&) { return 2; }
static int h(Other) { return 3; }

static int p(int) { return 1; }
static int p(long) { return 2; }

static int q(double) { return 1; }
static int q(int*) { return 2; }

static int r(char*) { return 1; }
static int r(const char*) { return 2; }

static int s(float) { return 1; }
static int s(double) { return 2; }

struct Counter {
    int n;
    Counter() : n(0) {}
    Counter(int v) : n(v) {}
    Counter(int a, int b) : n(a * 10 + b) {}
    // Scales before truncating: 0.5 gives 50, whereas truncating first would give 0.
    Counter(double d) : n((int)(d * 100)) {}
    int get() { return 1; }
    int get() const { return 2; }
    int add(int k) { return n + k; }
    // Doubles k before the cast, so 1.5 adds 3 and 7 becomes 10; casting first would add only 2.
    int add(double k) { return n + (int)(k * 2); }
    int add(int a, int b) { return n + a + b; }
};

int main()
{
    char c = 'x';
    short sh = 3;
    long long ll = 5;
    unsigned u = 9;
    float fl = 1.5f;
    Derived d;
    Base b;
    Other o;
    int x = 3;
    CHECK(f(1) == 1);
    CHECK(f(2.5) == 2);
    CHECK(f(c) == 3);
    CHECK(f('a') == 3);
    CHECK(f(ll) == 4);
    CHECK(f(10LL) == 4);
    CHECK(f("text") == 5);
    // Derived* converts to both Base* and void*, and the conversion to the base class ranks
    // higher.
    CHECK(f(&d) == 6);
    CHECK(f(&b) == 6);
    CHECK(f(&o) == 7);
    CHECK(f(u) == 8);
    // A short is promoted to int, and a promotion beats the conversions that the other arithmetic
    // overloads need. The float and bool calls below are settled the same way, by promotion to
    // double and to int.
    CHECK(f(sh) == 1);
    CHECK(f(fl) == 2);
    CHECK(f(true) == 1);
    CHECK(g(1, 2) == 1);
    CHECK(g(1.0, 2) == 2);
    CHECK(g(4) == 3);
    CHECK(h(b) == 1);
    // Both reference overloads bind to the Base part of d; the one without the added const is
    // preferred.
    CHECK(h(d) == 1);
    const Base cb = b;
    // A const object cannot bind to Base&, which leaves the const overload.
    CHECK(h(cb) == 2);
    CHECK(h(o) == 3);
    CHECK(p(1) == 1);
    long lv = 1;
    CHECK(p(lv) == 2);
    // Only the double overload is viable, because an int variable does not convert to a pointer.
    CHECK(q(x) == 1);
    CHECK(q(&x) == 2);
    char buf[4] = "ab";
    const char* cp = buf;
    // The array decays to char*, an exact fit; the other overload would have to add const.
    CHECK(r(buf) == 1);
    CHECK(r(cp) == 2);
    CHECK(s(fl) == 1);
    CHECK(s(2.0) == 2);
    Counter k0;
    Counter k1(7);
    Counter k2(1, 2);
    Counter k3(0.5);
    const Counter kc(4);
    CHECK(k0.n == 0);
    CHECK(k1.n == 7);
    CHECK(k2.n == 12);
    CHECK(k3.n == 50);
    CHECK(k1.get() == 1);
    // Only the const member can be called on a const object; on k1 both could, and the non-const
    // one fits better.
    CHECK(kc.get() == 2);
    Counter* kp = &k1;
    const Counter* kcp = &kc;
    CHECK(kp->get() == 1);
    // The constness of the type pointed to decides, just as it does for the object itself.
    CHECK(kcp->get() == 2);
    CHECK(k1.add(1) == 8);
    CHECK(k1.add(1.5) == 10);
    CHECK(k1.add(1, 2) == 10);
    printf("overloads: %d failures\n", failures);
    return 0;
}
