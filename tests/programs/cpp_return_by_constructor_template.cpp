/*
 * Converts Owner<Der> and Sp<Der> results to their Base versions in return statements, from
 * temporaries, calls, locals, casts and parameters. Each Owner hop passes the raw pointer on and
 * nulls the source, so one object is deleted once, when main's temporary dies. main reads v()
 * through the Base pointer before that happens, then prints both counters.
 */
#include <stdio.h>

static int deleted = 0;
static int converted = 0;

template <class T> struct Owner {
    T* p;
    Owner(T* q) : p(q) {}
    Owner(Owner&& o) : p(o.p) { o.p = 0; }
    // Since U is deduced inside Owner<U>, this binds rvalues only; a returned local such as d
    // qualifies because return treats it as an rvalue first.
    template <class U> Owner(Owner<U>&& o) : p(o.p) { o.p = 0; converted++; }
    ~Owner() { if (p) deleted++; delete p; }
};

// A plain pointer holder converting through a constructor template from a const source.
template <class T> struct Sp {
    T* p;
    Sp(T* q) : p(q) {}
    template <class U> Sp(const Sp<U>& o) : p(o.p) { converted++; }
};

struct Base { virtual ~Base() {} virtual int v() { return 1; } };
struct Der : Base { int k; Der(int i) : k(i) {} int v() { return 100 + k; } };

Owner<Der> made(int i) { return Owner<Der>(new Der(i)); }
Owner<Base> from_temporary(int i) { return Owner<Der>(new Der(i)); }
Owner<Base> from_call(int i) { return made(i); }
Owner<Base> from_local(int i) { Owner<Der> d(new Der(i)); return d; }
Owner<Base> from_cast(int i) { Owner<Der> d(new Der(i)); return static_cast<Owner<Der>&&>(d); }
Owner<Base> from_parameter(Owner<Der> d) { return d; }
Sp<Base> sp_local() { static Der x(7); Sp<Der> s(&x); return s; }
Sp<Base> sp_temporary() { static Der x(8); return Sp<Der>(&x); }
struct Holder { Owner<Base> get(int i) { return Owner<Der>(new Der(i)); } };
template <class T> Owner<Base> generic(int i) { T* t = new T(i); return Owner<T>(t); }

int main()
{
    printf("%d\n", from_temporary(1).p->v());
    printf("%d\n", from_call(2).p->v());
    printf("%d\n", from_local(3).p->v());
    printf("%d\n", from_cast(4).p->v());
    printf("%d\n", from_parameter(made(5)).p->v());
    printf("%d %d\n", sp_local().p->v(), sp_temporary().p->v());
    printf("%d\n", Holder().get(9).p->v());
    printf("%d\n", generic<Der>(10).p->v());
    // Seven Owner conversions plus two Sp ones give converted 9; deleted is 7, as Sp frees
    // nothing.
    printf("deleted %d converted %d\n", deleted, converted);
    return 0;
}
