// dynamic_cast to a base that the complete object holds more than once gives
// null, to one it holds once gives that subobject; typeid tells function
// types apart by their signatures.
#include <stdio.h>
#include <typeinfo>

static int failures;
// The macro passes the expression twice, once evaluated and once as text, so that a mismatch can
// print its own source.
#define CHECK(expected, value) check(expected, value, #value, __LINE__)
static void check(int expected, int value, const char* text, int line)
{
    if (expected != value) {
        printf("line %d: %s is %d, not %d\n", line, text, value, expected);
        failures++;
    }
}

struct A { virtual ~A() {} int a; };
struct B : A { int b; };
struct C : A { int c; };
struct X { virtual ~X() {} int x; };
// B and C each bring their own A, so a D* has no unambiguous conversion to A*. The tests below
// reach an A by way of B or C.
struct D : B, C, X { int d; };          // two A subobjects
struct VA { virtual ~VA() {} int v; };
struct VB : virtual VA { };
struct VC : virtual VA { };
struct VD : VB, VC, X { };              // one VA subobject
struct E : D { };                        // still two A
struct F : B { };
struct G : F, C { };                     // A through F::B and through C

typedef int F1(int);
typedef int F2(double);
typedef int F3(int, int);
typedef void F4(int);
typedef int F5(const int);              // the same type as F1
typedef int F6(int*);
typedef int F7(const int*);
typedef int F8(int&);
typedef int F9(int, ...);
int fa(int) { return 0; }
int fb(double) { return 0; }
int fc(int x) { return x; }
void fd(int) {}

int main()
{
    D d;
    X* px = &d;
    // X is no relative of A, so the search covers the whole D at run time; it finds two A
    // subobjects and gives null.
    CHECK(1, dynamic_cast<A*>(px) == 0);
    CHECK(1, dynamic_cast<B*>(px) == (B*)&d);
    CHECK(1, dynamic_cast<C*>(px) == (C*)&d);
    CHECK(1, dynamic_cast<D*>(px) == &d);
    B* pb = &d;
    CHECK(1, dynamic_cast<A*>(pb) == (A*)pb);   // the static upcast: B's own A
    CHECK(1, dynamic_cast<C*>(pb) == (C*)&d);   // across
    CHECK(1, dynamic_cast<X*>(pb) == (X*)&d);
    // These two pointers address different A subobjects of the same d. A cast back to D must
    // adjust each by its own offset to arrive at &d.
    A* pab = (B*)&d;
    A* pac = (C*)&d;
    CHECK(1, dynamic_cast<D*>(pab) == &d);
    CHECK(1, dynamic_cast<D*>(pac) == &d);
    CHECK(1, dynamic_cast<C*>(pab) == (C*)&d);
    CHECK(1, dynamic_cast<B*>(pac) == (B*)&d);
    // A cast to void* gives the start of the most derived object, whichever subobject the pointer
    // addresses.
    CHECK(1, dynamic_cast<void*>(pac) == (void*)&d);
    CHECK(1, dynamic_cast<X*>(pac) == (X*)&d);

    E e;
    X* pxe = &e;
    // The complete object is now an E, one level further out, but the two A subobjects inside its
    // D still make the cast ambiguous.
    CHECK(1, dynamic_cast<A*>(pxe) == 0);
    CHECK(1, dynamic_cast<D*>(pxe) == (D*)&e);
    CHECK(1, dynamic_cast<E*>(pxe) == &e);

    G g;
    // The start is the A inside G's direct base C. F and B occur once each in G, so the casts
    // across to them succeed although A itself is there twice.
    A* pag = (C*)&g;
    CHECK(1, dynamic_cast<F*>(pag) == (F*)&g);
    CHECK(1, dynamic_cast<B*>(pag) == (B*)&g);
    C* pcg = &g;
    CHECK(1, dynamic_cast<G*>(pcg) == &g);

    VD vd;
    X* pxv = &vd;
    // Virtual inheritance makes VB and VC share one VA, so this cast finds a single target where
    // the same cast to A gave null.
    CHECK(1, dynamic_cast<VA*>(pxv) == (VA*)&vd);
    CHECK(1, dynamic_cast<VB*>(pxv) == (VB*)&vd);
    VA* pva = &vd;
    // Going down from a virtual base needs the run-time lookup, as static_cast is not allowed
    // here.
    CHECK(1, dynamic_cast<VC*>(pva) == (VC*)&vd);
    CHECK(1, dynamic_cast<X*>(pva) == (X*)&vd);

    CHECK(0, typeid(F1) == typeid(F2));
    CHECK(1, typeid(F1) == typeid(F1));
    CHECK(0, typeid(F1) == typeid(F3));
    CHECK(0, typeid(F1) == typeid(F4));
    // A const on the parameter itself is not part of the function type. In F7 the const belongs to
    // the pointed-to type, so F6 and F7 differ.
    CHECK(1, typeid(F1) == typeid(F5));
    CHECK(0, typeid(F6) == typeid(F7));
    CHECK(0, typeid(F1) == typeid(F8));
    CHECK(0, typeid(F1) == typeid(F9));
    CHECK(1, typeid(F1) != typeid(F2));
    CHECK(0, typeid(int(int)) == typeid(int(double)));
    CHECK(1, typeid(int(int)) == typeid(F1));
    CHECK(1, typeid(void(int)) == typeid(F4));
    CHECK(0, typeid(void(int)) == typeid(void(char)));
    CHECK(1, typeid(int()) == typeid(int(void)));
    CHECK(0, typeid(int()) == typeid(int(int)));
    // A function named in typeid does not decay to a pointer: fa has type F1, and only &fa has
    // type F1*.
    CHECK(1, typeid(fa) == typeid(F1));
    CHECK(1, typeid(fa) == typeid(fc));
    CHECK(0, typeid(fa) == typeid(fb));
    CHECK(1, typeid(fb) == typeid(F2));
    CHECK(1, typeid(fd) == typeid(F4));
    CHECK(1, typeid(&fa) == typeid(F1*));
    CHECK(0, typeid(&fa) == typeid(F2*));
    CHECK(0, typeid(void(*)(int)) == typeid(void(*)(char)));
    CHECK(1, typeid(void(*)(int)) == typeid(F4*));
    int (*pf)(int) = fa;
    // The types are compared, not the addresses, so a pointer holding fa matches &fc.
    CHECK(1, typeid(pf) == typeid(&fc));
    CHECK(0, typeid(pf) == typeid(F1));
    CHECK(0, typeid(pf) == typeid(int));

    printf("%d failures\n", failures);
    return 0;
}
