// Objects of classes with a virtual base that has virtual functions and a
// copy constructor: member pointers into the shared base, operators and
// functions of the base called on the derived object, typeid and
// dynamic_cast through the base, new and delete (arrays too), results and
// copies (the shared base copied once by its own constructor), a class
// template with a virtual base.
#include <stdio.h>
#include <string.h>
#include <typeinfo>
#include "check.h"
#include "check_trace.h"

static void note(const char* s) { strcat(trace, s); }

struct V { int v; V() : v(1) { note("V"); } V(const V& o) : v(o.v + 100) { note("c"); } virtual ~V() { note("~V"); }
           V& operator+=(int k) { v += k; return *this; } virtual int id() const { return 1; } };
struct P : virtual V { int p; P() : p(2) { note("P"); } ~P() { note("~P"); } int id() const { return 2; } };
struct Q : virtual V { int q; Q() : q(3) { note("Q"); } ~Q() { note("~Q"); } };
struct R : P, Q { int r; R() : r(4) { note("R"); } ~R() { note("~R"); } V* self() { return this; } };

template <typename T> struct Box : virtual T { int n; Box() : n(5) {} int get() { return this->v + n; } };

static R make_r() { R r; r.v = 50; return r; }

int main()
{
    {
        R r;
        TRACE("VPQR");
        int V::*mv = &V::v;
        int P::*mp = &P::p;
        CHECK(r.*mv == 1 && r.*mp == 2);
        R* pr = &r;
        pr->*mv = 7;
        CHECK(r.v == 7 && pr->*mv == 7);
        r += 3;
        CHECK(r.v == 10);
        V* pv = r.self();
        CHECK(pv == static_cast<V*>(&r) && pv->v == 10);
        CHECK(pv == &r);
        CHECK(typeid(*pv) == typeid(R));
        CHECK(dynamic_cast<void*>(pv) == (void*)&r);
        CHECK(dynamic_cast<Q*>(pv) == static_cast<Q*>(&r));
        Q* pq = &r;
        P* pp = dynamic_cast<P*>(pq);
        CHECK(pp == static_cast<P*>(&r) && pp->p == 2);
        bool flip = r.r > 0;
        V* either = flip ? static_cast<V*>(pq) : static_cast<V*>(pp);
        CHECK(either == pv);
        CHECK(pq->id() == 2);
        trace[0] = 0;
    }
    TRACE("~R~Q~P~V");
    {
        V* heap = new R;
        TRACE("VPQR");
        CHECK(heap->id() == 2);
        delete heap;
        TRACE("~R~Q~P~V");
        R* many = new R[2];
        TRACE("VPQRVPQR");
        many[1].v = 9;
        V* second = &many[1];
        CHECK(second->v == 9 && many[0].v == 1);
        delete[] many;
        TRACE("~R~Q~P~V~R~Q~P~V");
    }
    {
        R r = make_r();
        CHECK(r.v >= 50 && r.p == 2);
        trace[0] = 0;
        {
            V copy = r;
            CHECK(copy.v == r.v + 100);
        }
        TRACE("c~V");
        Q q;
        q.v = 8;
        trace[0] = 0;
        {
            V copy(q);
            CHECK(copy.v == 108);
        }
        TRACE("c~V");
        R again;
        again.v = 3;
        trace[0] = 0;
        {
            R copy = again;
            CHECK(copy.v == 103 && copy.p == 2 && copy.id() == 2);
            V* base = &copy;
            CHECK(base->v == 103 && base->id() == 2);
            copy.p = 20;
            CHECK(again.p == 2);
        }
        TRACE("c~R~Q~P~V");
    }
    {
        Box<V> b;
        CHECK(b.get() == 6);
        V* pv = &b;
        CHECK(pv->v == 1);
        trace[0] = 0;
    }
    trace[0] = 0;
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
