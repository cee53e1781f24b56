// Classes with several bases: the layout (each base a subobject at its own
// offset), construction in base order and destruction in reverse, a derived
// object seen through each base pointer (adjusted, and restored by
// static_cast), virtual functions of both bases overridden and called
// through either base, a base's functions called on its subobject, and
// delete through either base with a virtual destructor.
#include <stdio.h>
#include <string.h>
#include "check.h"
#include "check_trace.h"

// Builds and destroys objects of small hierarchies with two bases, where most constructors and
// destructors append a tag to the shared trace buffer. Main gives each group of objects its own
// block, so the destructors have run by the time the check after the block compares the buffer
// with the expected order. Inside the blocks it compares base pointers with the object's address
// and calls functions through them. Tags are appended with strcat, so the buffer has to be emptied
// between groups, and a group without a trace check clears it by hand. The exit code is the
// failure count.
static void note(const char* s)
{
    strcat(trace, s);
}

struct A {
    int a;
    A() : a(1) { note("A"); }
    ~A() { note("~A"); }
    int get_a() const { return a; }
};

struct B {
    int b;
    B() : b(2) { note("B"); }
    B(int v) : b(v) { note("Bv"); }
    ~B() { note("~B"); }
    int get_b() const { return b; }
};

struct Empty {
};

// A is built before B because of the order in this base list, and the order of a constructor's
// initialisers does not change that.
struct AB : A, B {
    int ab;
    AB() : ab(3) { note("AB"); }
    // A is not named here, so its default constructor runs: AB(20) gives a = 1, b = 20, ab = 21
    // and the trace "A", "Bv", "ABv".
    AB(int v) : B(v), ab(v + 1) { note("ABv"); }
    ~AB() { note("~AB"); }
};

// B comes first here, so it is the A pointer that needs adjusting. The size check expects Empty to
// add nothing: two ints plus one char, padded to three ints.
struct Mixed : public B, private Empty, public A {
    char m;
    Mixed() : B(7), A(), m('m') {}
};

struct Deeper : AB {
    long long d;
    Deeper() : d(5) {}
    int sum() const { return a + b + ab + (int)d; }
};

static int read_b(const B* p) { return p->b; }
// The test sees the pointer after conversion to B, so it works only because a null AB pointer
// converts to null and not to null plus the offset of B.
static int read_b_or(const B* p) { return p ? p->b : -1; }
static B* as_b(AB* p) { return p; }
static int read_a(const A& r) { return r.a; }

// Two polymorphic bases.
struct Shape {
    int sides;
    Shape() : sides(0) {}
    // Being virtual, it lets a delete through Shape start at the most derived destructor. Named
    // needs its own virtual destructor for the same reason.
    virtual ~Shape() { note("~Shape"); }
    virtual int area() const { return 0; }
    virtual int corners() const { return sides; }
};

struct Named {
    const char* label;
    Named() : label("named") {}
    virtual ~Named() { note("~Named"); }
    virtual const char* name() const { return label; }
    virtual int rank() const { return 1; }
};

struct Square : Shape, Named {
    int side;
    // The member sides belongs to Shape, so it cannot be in this initialiser list and is set in
    // the body, after Shape() has made it 0.
    Square(int s) : side(s) { sides = 4; }
    ~Square() { note("~Square"); }
    int area() const { return side * side; }
    const char* name() const { return "square"; }
};

struct Big : Square {
    Big() : Square(10) {}
    ~Big() { note("~Big"); }
    // Reached through a Named pointer, which does not point at the start of the object, so the
    // call has to adjust it back before this body runs.
    int rank() const { return 99; }
    int corners() const { return 40; }
};

// A polymorphic base after a plain one: the class's own table pointer comes first.
struct Counter {
    int count;
    Counter() : count(0) {}
    void bump() { count++; }
};

struct Widget : Counter, Named {
    int w;
    Widget() : w(8) {}
    // Uses a member from each side of the object: w = 8 plus count = 1 after one bump gives 9,
    // which comes out wrong if the pointer is not adjusted from Named to Widget.
    int rank() const { return w + count; }
};

static int rank_of(const Named& n) { return n.rank(); }

int main()
{
    {
        AB x;
        TRACE("ABAB");
        CHECK(x.a == 1 && x.b == 2 && x.ab == 3);
        CHECK(sizeof(AB) == 3 * sizeof(int));
        A* pa = &x;
        B* pb = &x;
        CHECK((char*)pa == (char*)&x);
        // B follows A's single int, so converting &x to a B pointer moves it by sizeof(int).
        CHECK((char*)pb == (char*)&x + sizeof(int));
        CHECK(pa->a == 1 && pb->b == 2);
        CHECK(read_b(&x) == 2 && read_a(x) == 1);
        CHECK(x.get_a() == 1 && x.get_b() == 2);
        AB* back = static_cast<AB*>(pb);
        CHECK(back == &x);
        CHECK(static_cast<AB*>(pa) == &x);
        B& rb = x;
        CHECK(rb.b == 2 && &rb == pb);
    }
    TRACE("~AB~B~A");
    {
        AB y(20);
        CHECK(y.b == 20 && y.ab == 21);
    }
    TRACE("ABvABv~AB~B~A");
    {
        Mixed m;
        CHECK(m.b == 7 && m.a == 1 && m.m == 'm');
        A* pa = &m;
        CHECK((char*)pa - (char*)&m == (int)sizeof(int));
        CHECK(sizeof(Mixed) == 3 * sizeof(int));
    }
    TRACE("BvA~A~B");
    {
        Deeper d;
        CHECK(d.sum() == 11);
        B* pb = &d;
        CHECK(pb->b == 2 && read_b(&d) == 2);
        CHECK(static_cast<Deeper*>(static_cast<AB*>(pb)) == &d);
    }
    TRACE("ABAB~AB~B~A");

    {
        Square sq(3);
        Shape* s = &sq;
        Named* n = &sq;
        CHECK((void*)s == (void*)&sq);
        CHECK((char*)n > (char*)&sq);
        CHECK(s->area() == 9 && s->corners() == 4);
        CHECK(strcmp(n->name(), "square") == 0 && n->rank() == 1);
        CHECK(strcmp(sq.name(), "square") == 0 && sq.rank() == 1);
        CHECK(static_cast<Square*>(n) == &sq);
        Big b;
        Named* nb = &b;
        Square* qb = &b;
        Shape* sb = &b;
        CHECK(nb->rank() == 99 && strcmp(nb->name(), "square") == 0);
        CHECK(qb->rank() == 99 && qb->corners() == 40 && sb->corners() == 40);
        CHECK(rank_of(b) == 99 && rank_of(sq) == 1);
        CHECK(sb->area() == 100);
    }
    // b was declared after sq, so its four tags come first, followed by the three of sq.
    TRACE("~Big~Square~Named~Shape~Square~Named~Shape");
    {
        Named* n = new Square(5);
        CHECK(strcmp(n->name(), "square") == 0);
        // n points inside the block, not at its start. The virtual destructor leads to the whole
        // Square, so all three destructors run and the address returned is the one new gave.
        delete n;
        TRACE("~Square~Named~Shape");
        Shape* s = new Big;
        CHECK(s->area() == 100 && s->corners() == 40);
        delete s;
        TRACE("~Big~Square~Named~Shape");
        // Many blocks freed through the second base: each is freed whole.
        for (int i = 0; i < 2000; i++) {
            Named* p = new Big;
            delete p;
            // Each round adds 23 characters of destructor tags, so without this reset 2000 rounds
            // would append 46000.
            trace[0] = 0;
        }
        trace[0] = 0;
    }
    {
        Widget w;
        w.bump();
        Named* n = &w;
        Counter* c = &w;
        CHECK(n->rank() == 9 && rank_of(w) == 9);
        CHECK((void*)c != (void*)&w);
        CHECK(c->count == 1);
        CHECK(static_cast<Widget*>(c) == &w && static_cast<Widget*>(n) == &w);
    }
    // The Named base of w has just added its tag, which would otherwise show up in a later
    // comparison.
    trace[0] = 0;
    {
        // A null pointer converts to a null pointer of either base, and back.
        AB* none = 0;
        B* nb = none;
        A* na = none;
        CHECK(nb == 0 && na == 0);
        AB two;
        CHECK(read_b_or(none) == -1 && read_b_or(&two) == 2);
        B* nothing = 0;
        CHECK(static_cast<AB*>(nothing) == 0);
        AB* list[3] = { 0, 0, 0 };
        AB one;
        list[1] = &one;
        int nulls = 0;
        for (int i = 0; i < 3; i++) {
            // Converts each entry in turn. Only list[1] is set, so two of the three must stay
            // null; adding the offset without a null test would make the count 0.
            B* p = list[i];
            nulls += p == 0;
        }
        CHECK(nulls == 2);
        CHECK(as_b(0) == 0 && as_b(&one) == (B*)&one);
    }
    trace[0] = 0;

    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
