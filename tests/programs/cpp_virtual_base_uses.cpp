// Objects of classes with a virtual base as the program meets them: static
// objects, arrays of them and static pointers and references to their
// bases, a member object, temporaries, const objects, a base's operator,
// and a private virtual base reached through the class's own functions.
#include <stdio.h>
#include "check.h"
struct Base { int b; Base() : b(1) {} int get() const { return b; } bool operator==(const Base& o) const { return b == o.b; } };
struct Left : virtual Base { int l; Left() : l(2) {} };
struct Right : virtual Base { int r; Right() : r(3) {} };
struct Join : Left, Right { int j; Join() : j(4) {} };
Join global_join;
Join global_array[2];
Base* global_base = &global_join;
Right* global_right = &global_join;
Base& global_ref = global_join;
// Static pointers and references to a base that does not start the object.
struct P1 { int p1; };
struct P2 { int p2; };
struct PP : P1, P2 { int pp; };
PP global_pp;
P2* global_p2 = &global_pp;
P2& global_p2_ref = global_pp;
struct Owner { int o; Join inner; Owner() : o(5) { inner.b = 6; } };
class Hidden : private virtual Base { public: int peek() const { return b + get(); } using Base::get; };
static int by_ref(const Join& j) { return j.get() + j.b; }
int main()
{
    CHECK(global_base->b == 1 && global_right->b == 1 && global_ref.b == 1);
    global_join.b = 7;
    CHECK(global_base->b == 7 && global_ref.get() == 7 && global_right->get() == 7);
    CHECK(global_array[1].b == 1 && global_array[1].r == 3);
    Base* second = &global_array[1];
    second->b = 8;
    CHECK(global_array[1].b == 8 && global_array[0].b == 1);
    global_pp.p2 = 11;
    CHECK(global_p2->p2 == 11 && global_p2_ref.p2 == 11 && global_p2 == &global_pp);
    Owner w;
    CHECK(w.o == 5 && w.inner.b == 6 && w.inner.get() == 6);
    Base* inner = &w.inner;
    CHECK(inner->b == 6);
    CHECK(Join().b == 1 && Join().get() == 1);
    const Join cj;
    CHECK(cj.get() == 1 && by_ref(cj) == 2);
    Join x, y;
    CHECK(x == y);
    y.b = 2;
    CHECK(!(x == y));
    Hidden h;
    CHECK(h.peek() == 2 && h.get() == 1);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
