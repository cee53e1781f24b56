// A shared base's members named through classes (Base::b, Left::b,
// this->Base::b, x.Right::b), overloads that take a base pointer, a member
// pointer of the shared base applied to the derived object, and
// dynamic_cast up, across and down a diamond.
#include <stdio.h>
#include "check.h"

struct Base { int b; Base() : b(1) {} int get() const { return b; } virtual ~Base() {} };
struct Left : virtual Base { int l; Left() : l(2) {} };
struct Right : virtual Base { int r; Right() : r(3) {} int b2() const { return Base::b + this->Base::b + Base::get(); } };
struct Join : Left, Right {
    int j;
    Join() : j(4) {}
    int q() const { return Base::b * 100 + Left::b * 10 + Right::get(); }
    static int f(int Base::*m, const Join& x) { return x.*m; }
};
static int pick(Base*) { return 1; }
static int pick(void*) { return 2; }
static int pick2(Left*) { return 1; }
static int pick2(Base*) { return 2; }

int main()
{
    Join j;
    j.b = 5;
    CHECK(j.Base::b == 5 && j.Right::b == 5 && j.Left::b == 5);
    CHECK(j.q() == 555 && j.b2() == 15);
    CHECK(pick(&j) == 1 && pick2(&j) == 1 && Join::f(&Base::b, j) == 5);
    Right* pr = &j;
    CHECK(pr->Base::get() == 5 && pr->b2() == 15);
    Left* pl = &j;
    Base* up = dynamic_cast<Base*>(pl);
    CHECK(up == static_cast<Base*>(&j) && up->b == 5);
    Right* across = dynamic_cast<Right*>(pl);
    CHECK(across == pr && across->r == 3);
    Base& rb = j;
    Left& down = dynamic_cast<Left&>(rb);
    CHECK(&down == pl && down.l == 2);
    CHECK(dynamic_cast<Join*>(&rb) == &j);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
