// How member functions receive this and their arguments: plain, virtual,
// static, stdcall and variadic members, constructors, function pointers held
// in members, and a virtual function called as the raw convention gives it
// (this in ecx on x86-32), and raw code called as a virtual function.
#include <stdarg.h>
#include <stdint.h>
#include "check.h"

struct Pair { int a, b; };
struct Big { int v[5]; };

struct Acc {
    int total;
    Acc(int start, long long more) : total(start + (int)(more >> 32)) {}
    ~Acc() { total = -1; }
    int add(int k) { total += k; return total; }
    long long wide(long long x, int y) { return x * 2 + y + total; }
    double mix(char c, double d, short s) { return c + d + s + total; }
    int take(Pair p, Big b) { return p.a * 100 + p.b * 10 + b.v[4] + total; }
    Pair make(int k) { Pair p = { total, k }; return p; }
    Big big(int k) { Big b; for (int i = 0; i < 5; i++) b.v[i] = total + k * i; return b; }
    int chain(int k)
    {
        int r = add(k);
        return r + twice(k);
    }
    int twice(int k) const { return 2 * k + total; }
    static int count(int a, int b) { return a * 10 + b; }
    // A realigned frame with this in ecx.
    int padded(int k, long long w)
    {
        __attribute__((aligned(16))) int t[4];
        t[2] = k;
        return ((uintptr_t)t & 15) ? -1 : total + t[2] + (int)(w >> 32);
    }
    int __stdcall pushed(int a, int b) { return total * 100 + a * 10 + b; }
    int __fastcall fast(int a, int b) { return total * 100 + a * 10 + b + 1; }
    int sum(int n, ...)
    {
        va_list ap;
        va_start(ap, n);
        int s = total;
        for (int i = 0; i < n; i++)
            s += va_arg(ap, int);
        va_end(ap);
        return s;
    }
};

struct Shape {
    int id;
    Shape(int i) : id(i) {}
    virtual int area(int scale) { return id * scale; }
    virtual long long big(long long x, int y) { return x + y + id; }
    virtual double ratio(double d) { return d / 2 + id; }
    virtual int __stdcall pushed(int a) { return id + a; }
};

struct Square : Shape {
    int side;
    Square(int i, int s) : Shape(i), side(s) {}
    int area(int scale) { return side * side * scale + Shape::area(1); }
    long long big(long long x, int y) { return x * 3 + y + side; }
};

static int dbl(int x) { return 2 * x; }

struct Holder {
    int (*fn)(int);
    int base;
    int call(int x) { return fn(x) + base; }
};

// A virtual function read from its table and called as plain code: on
// x86-32 this goes in ecx and the callee removes its stack argument, which
// is what a fastcall call with a dummy second argument does.
struct Getter {
    virtual int get(int k) { return v * 10 + k; }
    int v;
};

struct FakeGetter {
    void** table;
    int v;
};

#if defined(_WIN64)
typedef int (*raw_get)(void*, int);
static int raw_call(void* fn, void* self, int k) { return ((raw_get)fn)(self, k); }
static int fake_get(void* self, int k) { return ((FakeGetter*)self)->v * 1000 + k; }
#else
typedef int(__fastcall* raw_get)(void*, int, int);
static int raw_call(void* fn, void* self, int k) { return ((raw_get)fn)(self, 0, k); }
static int __fastcall fake_get(void* self, int edx, int k)
{
    (void)edx;
    return ((FakeGetter*)self)->v * 1000 + k;
}
#endif


// Members defined outside their class, in a namespace, in a nested class,
// and an override defined outside, called directly and through the table.
namespace ns {
struct Base {
    int v;
    Base(int x);
    virtual ~Base();
    virtual int get(int k) const;
    int plain(int a, int b);
    static int st(int a);
    struct In {
        int w;
        int twice(int k);
    };
};
Base::Base(int x) : v(x) {}
Base::~Base() { v = -1; }
int Base::get(int k) const { return v * 10 + k; }
int Base::plain(int a, int b) { return v + a * b; }
int Base::st(int a) { return a + 100; }
int Base::In::twice(int k) { return w + 2 * k; }
}

struct Derived : ns::Base {
    Derived() : ns::Base(3) {}
    int get(int k) const;
};
int Derived::get(int k) const { return 1000 + ns::Base::get(k); }


// Members brought into a derived class by using-declarations.
struct UBase {
    int k;
    int get(int a) { return k + a; }
    virtual int vget(int a) { return k * a; }
};
struct UDerived : UBase {
    using UBase::get;
    using UBase::vget;
};

int main()
{
    Acc a(5, 0x300000000LL);
    CHECK(a.total == 8);
    CHECK(a.add(2) == 10);
    CHECK(a.wide(0x100000000LL, 3) == 0x200000000LL + 13);
    CHECK(a.mix('A', 0.5, 7) == 65 + 0.5 + 7 + 10);
    Pair p = { 1, 2 };
    Big b = { { 0, 0, 0, 0, 9 } };
    CHECK(a.take(p, b) == 100 + 20 + 9 + 10);
    Pair q = a.make(4);
    CHECK(q.a == 10 && q.b == 4);
    Big c = a.big(3);
    CHECK(c.v[0] == 10 && c.v[4] == 22);
    CHECK(a.chain(1) == 11 + 13);
    CHECK(Acc::count(3, 4) == 34);
    CHECK(a.pushed(1, 2) == 1112);
    CHECK(a.sum(3, 1, 2, 3) == 17);
    CHECK(a.fast(1, 2) == 1113);
    Acc* pa = &a;
    CHECK(pa->add(-1) == 10);
    CHECK(pa->sum(0) == 10);
    CHECK(pa->padded(3, 0x500000000LL) == 18);

    Square sq(2, 3);
    Shape sh(5);
    Shape* shapes[2] = { &sh, &sq };
    CHECK(shapes[0]->area(2) == 10);
    CHECK(shapes[1]->area(2) == 20);
    CHECK(shapes[0]->big(0x100000000LL, 1) == 0x100000006LL);
    CHECK(shapes[1]->big(0x100000000LL, 1) == 0x300000004LL);
    CHECK(shapes[0]->ratio(3.0) == 6.5);
    CHECK(shapes[1]->ratio(3.0) == 3.5);
    CHECK(shapes[0]->pushed(1) == 6 && shapes[1]->pushed(1) == 3);

    Holder h = { dbl, 1 };
    Holder* ph = &h;
    CHECK(h.fn(4) == 8);
    CHECK(ph->fn(5) == 10);
    CHECK(h.call(6) == 13);

    // Many calls of each kind: a stack that lost or kept a word per call
    // would run out long before the end.
    long long s = 0;
    for (int i = 0; i < 300000; i++) {
        s += pa->add(0) + shapes[i & 1]->area(1) + a.pushed(0, 0) + a.sum(1, 1) + Acc::count(0, 1);
        s += a.twice(0) + (int)a.mix(0, 0.0, 0) + a.fast(0, 0) - 1001 + shapes[i & 1]->pushed(0) - 5 + 3 * (i & 1);
    }
    CHECK(s == 300000LL * (10 + 1000 + 11 + 1 + 10 + 10) + 150000LL * (5 + 11));

    Getter g;
    g.v = 7;
    void* fn = (*(void***)&g)[0];
    CHECK(raw_call(fn, &g, 3) == 73);

    // Below a table's first function: the distance to this of each slot, the
    // distance to the whole object and the type record.
    void* fake_table[4] = { 0, 0, 0, (void*)fake_get };
    FakeGetter fake = { fake_table + 3, 4 };
    Getter* pg = (Getter*)(void*)&fake;
    CHECK(pg->get(2) == 4002);
    int k = 0;
    for (int i = 0; i < 200000; i++)
        k += pg->get(1) - 4000;
    CHECK(k == 200000);


    Derived dv;
    ns::Base* pb = &dv;
    ns::Base nb(5);
    ns::Base::In in = { 4 };
    long long t = 0;
    for (int i = 0; i < 200000; i++)
        t += pb->get(1) + nb.get(2) + nb.plain(3, 4) + ns::Base::st(1) + in.twice(3);
    CHECK(t == 200000LL * (1031 + 52 + 17 + 101 + 10));
    ns::Base* heap = new Derived;
    CHECK(heap->get(0) == 1030);
    delete heap;
    UDerived ud;
    ud.k = 4;
    UDerived* pud = &ud;
    CHECK(ud.get(3) == 7);
    CHECK(pud->vget(3) == 12);
    printf("member conventions: %d failures\n", failures);
    return 0;
}
