// Overload ranking by const and volatile: of two bindings or pointer
// conversions the one that adds fewer qualifiers wins; member functions
// overloaded on the object's qualifiers; overriding needs equal qualifiers.
// A pointer to bool ranks below every pointer conversion.
#include <stdio.h>

// Checks which overload is picked when candidates differ in const, volatile or pointer target.
// Each candidate returns its own number, so the value passed to CHECK names the function that ran;
// check prints a mismatch and adds to failures, and the run goes on. The later types repeat the
// idea for assignment, for member functions chosen by the object's qualifiers, and for virtual
// functions, where a difference in qualifiers makes a new function instead of an override.
static int failures;
// #value keeps the source text of the expression, and __LINE__ gives the line of the CHECK itself.
#define CHECK(expected, value) check(expected, value, #value, __LINE__)
static void check(int expected, int value, const char* text, int line)
{
    if (expected != value) {
        printf("line %d: %s is %d, not %d\n", line, text, value, expected);
        failures++;
    }
}

int r1(const int&) { return 1; }
int r1(const volatile int&) { return 2; }
int r2(int&) { return 1; }
int r2(volatile int&) { return 2; }
// Neither overload's qualifiers contain the other's, so a plain int would be ambiguous. main
// passes only a const or a volatile int, and each can bind to just one.
int r3(const int&) { return 1; }
int r3(volatile int&) { return 2; }
int p1(int*) { return 1; }
int p1(volatile int*) { return 2; }
int p2(const int*) { return 1; }
int p2(const volatile int*) { return 2; }
int p3(const int*) { return 1; }
int p3(volatile int*) { return 2; }
int p4(int*) { return 1; }
int p4(const int*) { return 2; }
int p4(const volatile int*) { return 3; }
int d1(double&) { return 1; }
int d1(const volatile double&) { return 2; }

struct Pt { int x; };
int c1(const Pt&) { return 1; }
int c1(const volatile Pt&) { return 2; }
int c2(Pt*) { return 1; }
int c2(volatile Pt*) { return 2; }

struct Base0 { int b; };
struct Mid0 : Base0 { };
struct Low0 : Mid0 { };
int b1(void*) { return 1; }
int b1(bool) { return 2; }
int b2(Base0*) { return 1; }
int b2(bool) { return 2; }
int b3(const char*) { return 1; }
int b3(bool) { return 2; }
int b4(Base0*) { return 1; }
int b4(void*) { return 2; }
int b4(bool) { return 3; }
int b5(Mid0*) { return 1; }
int b5(Base0*) { return 2; }
int b5(const volatile void*) { return 3; }

struct S {
    int v;
    S() : v(0) {}
    // The added 100 or 200 shows which assignment ran: b.v is 5, so a gets 105 and the volatile c
    // gets 205.
    S& operator=(const S& o) { v = o.v + 100; return *this; }
    volatile S& operator=(const volatile S& o) volatile { v = o.v + 200; return *this; }
};

struct M {
    int f() { return 1; }
    int f() const { return 2; }
    int f() volatile { return 3; }
    int f() const volatile { return 4; }
    int g() const { return 5; }
    int g() const volatile { return 6; }
    int h() volatile { return 7; }
    int h() const volatile { return 8; }
    // The call inside sees this with the qualifiers of the enclosing function, so this one reaches
    // f() and the const one f() const.
    int inner() { return f(); }
    int inner() const { return f(); }
    int inner_v() volatile { return f(); }
    // Only the const volatile versions accept this object: 4 + 6 = 10.
    int inner_cv() const volatile { return f() + g(); }
};

struct B {
    virtual int f() volatile { return 1; }
    virtual int g() const { return 10; }
    virtual int h() { return 100; }
    virtual int k() const volatile { return 1000; }
    virtual ~B() {}
};
struct D : B {
    int f() { return 2; }               // hides B::f, overrides nothing
    int g() { return 20; }
    // B::h is not volatile, so this is a separate function and a call through B& still gives 100.
    int h() volatile { return 200; }
    int k() const volatile { return 2000; } // overrides
};
struct E : D {
    int f() volatile { return 3; }      // overrides B::f
    int f() { return 4; }               // overrides D's own, not virtual
};

int main()
{
    int i = 3;
    const int ci = 4;
    volatile int vi = 5;
    const volatile int cvi = 6;
    CHECK(1, r1(i));
    CHECK(1, r1(ci));
    CHECK(2, r1(vi));
    CHECK(2, r1(cvi));
    // A temporary cannot bind to a const volatile reference, so only the const one remains.
    CHECK(1, r1(7));
    CHECK(1, r2(i));
    CHECK(2, r2(vi));
    CHECK(1, r3(ci));
    CHECK(2, r3(vi));
    CHECK(1, p1(&i));
    CHECK(2, p1(&vi));
    CHECK(1, p2(&i));
    CHECK(1, p2(&ci));
    CHECK(2, p2(&vi));
    CHECK(2, p2(&cvi));
    CHECK(1, p3(&ci));
    CHECK(2, p3(&vi));
    CHECK(1, p4(&i));
    CHECK(2, p4(&ci));
    // int* and const int* would drop volatile, so only the third overload can take this pointer.
    CHECK(3, p4(&vi));
    CHECK(3, p4(&cvi));
    int* pi = &i;
    volatile int* pvi = &vi;
    CHECK(1, p1(pi));
    CHECK(2, p1(pvi));
    double dv = 1.5;
    volatile double vd = 2.5;
    CHECK(1, d1(dv));
    CHECK(2, d1(vd));

    Pt pt = { 1 };
    volatile Pt vpt;
    vpt.x = 2;
    const Pt cpt = { 3 };
    CHECK(1, c1(pt));
    CHECK(1, c1(cpt));
    CHECK(2, c1(vpt));
    CHECK(1, c2(&pt));
    CHECK(2, c2(&vpt));

    Low0 low;
    Mid0 mid;
    CHECK(1, b1(&i));
    // The cast makes the whole conditional a void*, an exact match that beats the conversion to
    // bool.
    CHECK(1, b1(pvi ? (void*)pi : 0));
    CHECK(2, b1(true));
    CHECK(1, b2(&low));
    CHECK(1, b3("text"));
    // Derived to base ranks above a conversion to void*, and both rank above bool.
    CHECK(1, b4(&low));
    CHECK(2, b4(&i));
    // A double converts to bool but to no pointer type, leaving one candidate.
    CHECK(3, b4(2.5));
    // Mid0 is nearer to Low0 than Base0 is, so its pointer conversion ranks higher.
    CHECK(1, b5(&low));
    CHECK(1, b5(&mid));
    CHECK(3, b5(&vi));
    CHECK(3, b5(&cvi));

    S a, b;
    b.v = 5;
    a = b;
    CHECK(105, a.v);
    volatile S c;
    c = b;
    CHECK(205, c.v);
    S d;
    d = a;
    // The same number as c.v by another route: a.v is 105 and the plain assignment adds 100.
    CHECK(205, d.v);

    M m;
    const M cm = M();
    volatile M vm;
    // Refers to m itself; only the view adds qualifiers, so the calls through it pick the const
    // volatile members.
    const volatile M& cvm = m;
    CHECK(1, m.f());
    CHECK(2, cm.f());
    CHECK(3, vm.f());
    CHECK(4, cvm.f());
    CHECK(5, m.g());
    CHECK(5, cm.g());
    CHECK(6, vm.g());
    CHECK(7, m.h());
    CHECK(8, cm.h());
    CHECK(1, m.inner());
    CHECK(2, cm.inner());
    CHECK(3, vm.inner_v());
    CHECK(10, cvm.inner_cv());
    M* pm = &m;
    volatile M* pvm = &m;
    const M* pcm = &m;
    CHECK(1, pm->f());
    CHECK(3, pvm->f());
    CHECK(2, pcm->f());

    D dd;
    volatile B& vb = dd;
    const B& cb = dd;
    B& bb = dd;
    B* pb = &dd;
    CHECK(1, vb.f());
    // Lookup starts in B and finds only the volatile f, which D does not override, so the D object
    // still gives 1.
    CHECK(1, pb->f());
    CHECK(10, cb.g());
    CHECK(100, bb.h());
    CHECK(2000, bb.k());
    CHECK(2, dd.f());
    CHECK(20, dd.g());
    E ee;
    volatile B& vbe = ee;
    B* pbe = &ee;
    volatile D& vde = ee;
    D& de = ee;
    CHECK(3, vbe.f());
    CHECK(3, pbe->f());
    // D's plain f is not virtual, so the reference type decides and E's version is not used.
    CHECK(2, de.f());
    CHECK(2, vde.h() / 100);
    CHECK(4, ee.f());

    printf("%d failures\n", failures);
    return 0;
}
