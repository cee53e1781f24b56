// Objects of classes with a virtual base as the program meets them: static
// objects, arrays of them and static pointers and references to their
// bases, a member object, temporaries, const objects, a base's operator,
// a private virtual base reached through the class's own functions, and
// assignments and copies from a base subobject.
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
// A base subobject assigned to and copied into an object of its own class: the shared base comes along.
struct Cv : virtual Base { int c; Cv() : c(3) {} };
struct Pair : Cv, Left { int d; Pair() : d(4) {} };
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
    {
        Pair p;
        p.b = 7;
        p.l = 8;
        Left& part = p;
        Left whole;
        whole = part;
        CHECK(whole.b == 7 && whole.l == 8);
        Base* shared = &whole;
        CHECK(shared->b == 7);
        whole.b = 9;
        CHECK(p.b == 7);
        Left copied(part);
        CHECK(copied.b == 7 && copied.l == 8 && static_cast<Base*>(&copied)->b == 7);
        Pair q;
        q = p;
        CHECK(q.b == 7 && q.l == 8 && q.c == 3 && q.d == 4);
        Join a, c;
        a.b = 5;
        a.r = 6;
        Right& rc = c;
        rc = static_cast<Right&>(a);
        CHECK(c.b == 5 && c.r == 6 && c.l == 2);
    }
    Hidden h;
    CHECK(h.peek() == 2 && h.get() == 1);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
