// Virtual base classes: one shared base subobject, built once by the most
// derived class before the other bases, reached from every path (members,
// member functions, pointer and reference conversions), destroyed last;
// virtual functions overridden along a diamond; static objects and arrays.
#include <stdio.h>
#include <string.h>
#include "check.h"
#include "check_trace.h"

// Appends a mark, so trace lists constructor and destructor runs in order.
static void note(const char* s) { strcat(trace, s); }

// The classic diamond with data on every class.
struct Base { int b; Base() : b(1) { note("B"); } ~Base() { note("~B"); } };
struct Left : virtual Base { int l; Left() : l(2) { note("L"); } ~Left() { note("~L"); } };
struct Right : virtual Base { int r; Right() : r(3) { note("R"); } ~Right() { note("~R"); } };
// Inside a Join, Left and Right share one Base, which Join's constructor builds before either of
// them: "BLRJ". Destruction runs the same order backwards.
struct Join : Left, Right { int j; Join() : j(4) { note("J"); } ~Join() { note("~J"); } };

// A virtual base with constructor arguments: the most derived class's initialiser wins.
struct Counter { int start; int step; Counter(int s, int t) : start(s), step(t) {} };
struct Up : virtual Counter { Up() : Counter(10, 1) {} int next() { return start + step; } };
struct Down : virtual Counter { Down() : Counter(20, -1) {} int prev() { return start - step; } };
// Counter has no default constructor, so Both has to name it. The Counter initialisers of Up and
// Down are skipped here; they apply only when an Up or a Down is itself the complete object.
struct Both : Up, Down { Both() : Counter(100, 5) {} };

// Virtual functions overridden along the diamond: the call adjusts this.
struct Shape { int id; Shape() : id(7) {} virtual ~Shape() {} virtual int area() const { return 0; } virtual int kind() const { return id; } };
struct Wide : virtual Shape { int w; Wide() : w(3) {} int area() const { return w * 10; } };
// Tall leaves area() alone, so in a Box a call through a Tall* lands in Wide::area(), which needs
// this moved to the Wide part to read w.
struct Tall : virtual Shape { int h; Tall() : h(5) {} };
struct Box : Wide, Tall { int d; Box() : d(2) {} int kind() const { return id + d + h; } };

// Several virtual bases and a non-virtual one.
struct Name { const char* n; Name() : n("x") {} };
struct Size { int s; Size() : s(9) {} };
struct Plain { int p; Plain() : p(11) {} };
struct Many : Plain, virtual Name, virtual Size { int m; Many() : m(12) {} };

// A deeper shared base: the virtual base of a virtual base.
struct Root { int v; Root() : v(0) { note("0"); } };
// The increment exposes a repeated construction: v would drop back to 0 if Top or Tip built Root
// again after Mid.
struct Mid : virtual Root { Mid() { note("M"); v++; } };
struct Other { Other() { note("O"); } };
struct Top : Other, virtual Mid { Top() { note("T"); } };
// Naming Root again adds no second copy. Virtual bases come first, Root before the Mid that uses
// it, then Other, Top and Tip: "0MOTP".
struct Tip : Top, virtual Root { Tip() { note("P"); } };

// A base reached along two paths through one virtual base.
struct A { int a; };
struct E : virtual A { int e; };
struct F : E { int f; };
struct G : virtual A { int g; };
struct H : F, G { int h; };
// Layouts without virtual functions, where the pointer to the shared bases takes the table pointer's place.
struct C1 { char c; };
struct K : virtual C1 { char k; };
struct L : virtual A, virtual C1 { short l; };
struct Dd { double d; };
struct M : virtual Dd { int m; };
struct N : M, virtual A { char n; };

// A stream-like hierarchy: the shared state is built once, from the most
// derived class's arguments, and every layer's functions reach it.
struct State { int fd; int flags; State(int f) : fd(f), flags(0) { note("S"); } ~State() { note("~S"); }
               void set(int f) { flags |= f; } virtual int width() const { return 1; } };
// State(-1) takes effect only for a complete In. read() calls the virtual width(), so a lone In
// gives -1 * 10 + 1 = -9, while the In part of InOut(3) gives 3 * 10 + 8 = 38.
struct In : virtual State { int got; In() : State(-1), got(0) { note("I"); } ~In() { note("~I"); }
                            int read() { got++; set(1); return fd * 10 + width(); } };
struct Out : virtual State { int put; Out() : State(-2), put(0) { note("O"); } ~Out() { note("~O"); }
                             int write() { put++; set(2); return fd + width(); } int width() const { return 4; } };
struct InOut : In, Out { InOut(int f) : State(f) { note("X"); } ~InOut() { note("~X"); }
                         int width() const { return 8; } int both() { int r = read(); int w = write(); return r + w + flags; } };

// A virtual base with a non-virtual base of its own, and a static local object.
struct Core { int c; Core() : c(5) {} int core() const { return c; } };
struct Shell : Core { int s; Shell() : s(6) {} };
// c enters the sum twice, once directly and once through core(): 5 + 6 + 7 + 5 = 23.
struct Holder : virtual Shell { int h; Holder() : h(7) {} int sum() { return c + s + h + core(); } };
struct Pair : Holder { int p; Pair() : p(8) {} };
static int shared_sum()
{
    // Built on the first call and kept, so c grows by one per call: 6 + 6 + 7 + 6 = 25, then 7 + 6
    // + 7 + 7 = 27. The && in main fixes which call comes first.
    static Pair once;
    once.c++;
    return once.sum();
}

static int read_base(Base* p) { return p->b; }
static int read_ref(const Base& r) { return r.b; }

Join global_join;

int main()
{
    {
        // global_join was built before main and has already left its marks, so the trace is
        // emptied before the first comparison.
        trace[0] = 0;
        Join j;
        TRACE("BLRJ");
        CHECK(j.b == 1 && j.l == 2 && j.r == 3 && j.j == 4);
        j.b = 40;
        Left* lp = &j;
        Right* rp = &j;
        CHECK(lp->b == 40 && rp->b == 40);
        rp->b = 41;
        CHECK(j.Left::b == 41 && j.Right::b == 41);
        Base* bp = &j;
        CHECK(bp == static_cast<Base*>(lp) && bp == static_cast<Base*>(rp));
        CHECK(read_base(&j) == 41 && read_ref(j) == 41 && read_base(rp) == 41);
        CHECK((char*)bp != (char*)&j);
        Left* none = 0;
        // The place of a virtual base is looked up through the object, so the conversion must test
        // for null first and keep it null.
        Base* still = none;
        CHECK(still == 0);
        trace[0] = 0;
    }
    TRACE("~J~R~L~B");
    {
        Both x;
        CHECK(x.start == 100 && x.step == 5);
        CHECK(x.next() == 105 && x.prev() == 95);
        Up u;
        CHECK(u.start == 10 && u.next() == 11);
        Down d;
        CHECK(d.prev() == 21);
    }
    {
        Box b;
        Shape* s = &b;
        Wide* w = &b;
        Tall* t = &b;
        CHECK(s->area() == 30 && t->area() == 30 && w->area() == 30);
        CHECK(s->kind() == 14 && w->kind() == 14 && t->kind() == 14);
        Tall tall;
        Shape* ts = &tall;
        CHECK(ts->area() == 0 && ts->kind() == 7);
        Shape* heap = new Box;
        CHECK(heap->area() == 30);
        delete heap;
    }
    {
        Many m;
        CHECK(m.p == 11 && m.m == 12 && m.s == 9 && strcmp(m.n, "x") == 0);
        Size* sp = &m;
        Name* np = &m;
        CHECK(sp->s == 9 && np->n[0] == 'x');
        Many arr[3];
        arr[2].s = 33;
        CHECK(arr[0].s == 9 && arr[1].s == 9 && arr[2].s == 33);
        Size* last = &arr[2];
        CHECK(last->s == 33);
    }
    {
        trace[0] = 0;
        Tip t;
        TRACE("0MOTP");
        CHECK(t.v == 1);
        Root* r = &t;
        Mid* m = &t;
        CHECK(r->v == 1 && m->v == 1);
    }
    {
        CHECK(global_join.b == 1 && global_join.r == 3);
        Right* rp = &global_join;
        CHECK(rp->b == 1);
    }
    {
        H h;
        h.a = 5;
        h.e = 6;
        h.g = 7;
        A* fromF = static_cast<F*>(&h);
        A* fromG = static_cast<G*>(&h);
        CHECK(fromF == fromG && fromF->a == 5);
    }
    {
        trace[0] = 0;
        {
            InOut io(3);
            TRACE("SIOX");
            CHECK(io.fd == 3 && io.width() == 8);
            // read() returns 38 and sets flag 1, write() returns 3 + 8 = 11 and sets flag 2, so
            // flags adds 3 and the total is 52.
            CHECK(io.both() == 3 * 10 + 8 + 3 + 8 + 3);
            CHECK(io.got == 1 && io.put == 1 && io.flags == 3);
            State* st = &io;
            CHECK(st->width() == 8 && st->fd == 3);
            In* in = &io;
            CHECK(in->read() == 38 && io.got == 2);
            Out out;
            CHECK(out.write() == 2 && out.fd == -2);
            In alone;
            CHECK(alone.read() == -9);
            // Discards the constructor marks of out and alone, leaving only the destructors:
            // alone, out, then io.
            trace[0] = 0;
        }
        TRACE("~I~S~O~S~X~O~I~S");
    }
    {
        Pair p;
        CHECK(p.sum() == 5 + 6 + 7 + 5);
        Core* core = &p;
        Shell* shell = &p;
        CHECK(core->c == 5 && shell->s == 6 && core->core() == 5);
        Holder& h = p;
        CHECK(h.sum() == 23);
        CHECK(shared_sum() == 6 + 6 + 7 + 6 && shared_sum() == 7 + 6 + 7 + 7);
    }
    {
        Join j;
        j.b = 9;
        j.r = 8;
        // The implicit copy constructor copies the shared Base too, into the copy's own storage,
        // so later writes to copy.b leave j alone.
        Join copy = j;
        Right* rp = &copy;
        CHECK(copy.b == 9 && copy.r == 8 && rp->b == 9 && rp->r == 8);
        copy.b = 10;
        CHECK(j.b == 9 && copy.b == 10);
    }
    {
        Box b;
        Shape* s = &b;
        // static_cast cannot go down from a virtual base, so the Box is found at run time. The
        // next cast goes sideways, from Wide to Tall, through the complete object.
        Box* back = dynamic_cast<Box*>(s);
        CHECK(back == &b && back->d == 2);
        Tall* across = dynamic_cast<Tall*>(static_cast<Wide*>(&b));
        CHECK(across == static_cast<Tall*>(&b));
        Tall alone;
        Shape* ts = &alone;
        CHECK(dynamic_cast<Box*>(ts) == 0 && dynamic_cast<Tall*>(ts) == &alone);
    }
    {
        // Each row holds the actual size, then the expected one for 8-byte and 4-byte pointers.
        // For E with 8-byte pointers: pointer 8, e 4, shared A 4, giving 16. For F: f fills bytes
        // 12 to 15, A follows at 16, and the 20 bytes round up to 24.
        struct Layout { int size, wide, narrow; } layouts[] = {
            { (int)sizeof(E), 16, 12 }, { (int)sizeof(F), 24, 16 }, { (int)sizeof(G), 16, 12 },
            { (int)sizeof(H), 40, 28 }, { (int)sizeof(K), 16, 8 },  { (int)sizeof(L), 24, 16 },
            { (int)sizeof(M), 24, 16 }, { (int)sizeof(N), 32, 32 },
        };
        bool wide = sizeof(void*) == 8;
        for (int i = 0; i < (int)(sizeof layouts / sizeof layouts[0]); i++)
            if (layouts[i].size != (wide ? layouts[i].wide : layouts[i].narrow))
                printf("layout %d: size %d\n", i, layouts[i].size), failures++;
        H h;
        // With 8-byte pointers F takes bytes 0 to 15, G's pointer and g take 16 to 27, h sits at
        // 28 and the shared A comes last at 32.
        CHECK((char*)(A*)&h - (char*)&h == (wide ? 32 : 24));
        CHECK((char*)(G*)&h - (char*)&h == (wide ? 16 : 12));
    }
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
