// Classes with a virtual base and more parts: member objects built after the
// bases and destroyed before them, a lambda reading the shared base through
// this, member function pointers of the base, classes without constructors
// of their own, a base named both virtually and through another base, and
// a pure function of the shared base overridden on one path only.
#include <stdio.h>
#include <string.h>
#include "check.h"
#include "check_trace.h"
static void note(const char* s) { strcat(trace, s); }
struct Part { int p; Part() : p(3) { note("m"); } ~Part() { note("~m"); } };
struct V { int v; V() : v(1) { note("V"); } ~V() { note("~V"); } int twice() const { return 2 * v; } };
struct B : virtual V { B() { note("B"); } ~B() { note("~B"); } };
struct D : B { Part part; D() { note("D"); } ~D() { note("~D"); }
               int lam() { auto f = [this]() { return v + part.p; }; return f(); } };
struct X : virtual V { };
struct Y : virtual V, X { int y; Y() : y(2) {} };
struct A { virtual int f() = 0; virtual ~A() {} };
struct AB : virtual A { int f() { return 5; } };
struct AC : virtual A { };
struct AD : AB, AC { };
int main()
{
    {
        D d;
        TRACE("VBmD");
        CHECK(d.lam() == 4);
        int (V::*pf)() const = &V::twice;
        CHECK((d.*pf)() == 2);
        D* pd = &d;
        CHECK((pd->*pf)() == 2);
        trace[0] = 0;
    }
    TRACE("~D~m~B~V");
    {
        X x;
        CHECK(x.v == 1);
        Y y;
        CHECK(y.v == 1 && y.y == 2);
        V* pv = &y;
        X* px = &y;
        CHECK(pv->v == 1 && px->v == 1 && px->twice() == 2);
        trace[0] = 0;
    }
    TRACE("~V~V");
    {
        AD ad;
        A* pa = &ad;
        AC* pc = &ad;
        CHECK(pa->f() == 5 && pc->f() == 5 && ad.f() == 5);
    }
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
