// Converting constructor templates: Owner<Base> built from an Owner<Derived>
// (by rvalue and by const reference), in direct and copy initialisation and
// for arguments; a constructor of the class wins where it fits as well.
#include <stdio.h>

// Each class template stores in how which constructor built the object: 0 for a plain value or
// pointer, 1 for the same type, 2 for the converting template. main builds objects in different
// forms and checks how together with the value or the object reached. For Owner it also checks
// that the source was emptied.
static int failures;
#define CHECK(expected, value) check(expected, value, #value, __LINE__)
static void check(int expected, int value, const char* text, int line)
{
    if (expected != value) {
        printf("line %d: %s is %d, not %d\n", line, text, value, expected);
        failures++;
    }
}

// Only casts an lvalue to an rvalue reference; the emptying happens in the constructor that then
// binds to it.
template <class T> T&& mv(T& x) { return static_cast<T&&>(x); }

// The virtual destructor is required because Owner<Base> deletes derived objects through a Base
// pointer.
struct Base {
    virtual int id() { return 1; }
    virtual ~Base() {}
};
struct Der : Base {
    int id() { return 2; }
};
struct More : Der {
    int id() { return 3; }
};

// Holds the sole ownership of p. Both moving constructors set the source to null, since otherwise
// two destructors would delete the same object.
template <class T> struct Owner {
    T* p;
    int how;
    explicit Owner(T* q) : p(q), how(0) {}
    Owner(Owner&& o) : p(o.p), how(1) { o.p = 0; }
    template <class U> Owner(Owner<U>&& o) : p(o.p), how(2) { o.p = 0; }
    ~Owner() { delete p; }
};

// Never deletes p, so the object pointed to must outlive every copy; main uses a local one.
template <class T> struct Shared {
    T* p;
    int how;
    explicit Shared(T* q) : p(q), how(0) {}
    Shared(const Shared& o) : p(o.p), how(1) {}
    template <class U> Shared(const Shared<U>& o) : p(o.p), how(2) {}
};

template <class T> struct Box {
    T v;
    int how;
    Box(T x) : v(x), how(0) {}
    template <class U> Box(const Box<U>& o) : v((T)o.v), how(2) {}
};

// An int matches both constructors exactly and the non-template wins. For a short the template is
// exact while the other needs a promotion, so 4 becomes 40.
struct Num {
    int v;
    int how;
    Num(int x) : v(x), how(0) {}
    template <class U> Num(U x) : v((int)x * 10), how(2) {}
};

// Gives -1 for an empty owner.
static int take_owner(Owner<Base>&& o) { return o.p ? o.p->id() : -1; }
static int take_shared(Shared<Base> s) { return s.p->id(); }
static int take_box(Box<double> b) { return (int)(b.v * 10); }

int main()
{
    Owner<Der> d(new Der);
    Owner<Base> b(static_cast<Owner<Der>&&>(d));
    CHECK(2, b.p->id());
    CHECK(2, b.how);
    CHECK(1, d.p == 0);
    Owner<More> m(new More);
    Owner<Base> b2(mv(m));
    CHECK(3, b2.p->id());
    CHECK(2, b2.how);
    CHECK(1, m.p == 0);
    Owner<Der> d2(new Der);
    // Copy initialisation converts once and adds no second move, so how stays 2 and not 1.
    Owner<Base> b3 = mv(d2);
    CHECK(2, b3.p->id());
    CHECK(2, b3.how);
    Owner<Base> b4(mv(b3));
    CHECK(1, b4.how);
    CHECK(1, b3.p == 0);
    Owner<Der> d3(new Der);
    CHECK(2, take_owner(mv(d3)));     // a temporary Owner<Base> takes d3's object
    CHECK(1, d3.p == 0);
    Owner<More> m2(new More);
    Owner<Der> dm(mv(m2));
    CHECK(3, dm.p->id());
    CHECK(2, dm.how);

    Der shared_obj;
    Shared<Der> sd(&shared_obj);
    Shared<Base> sb(sd);
    CHECK(2, sb.p->id());
    CHECK(2, sb.how);
    Shared<Base> sb2(sb);
    CHECK(1, sb2.how);
    Shared<Base> sb3 = sd;
    CHECK(2, sb3.how);
    CHECK(2, take_shared(sd));
    CHECK(2, take_shared(sb));

    Box<int> bi(4);
    CHECK(0, bi.how);
    Box<double> bd(bi);
    CHECK(4, (int)bd.v);
    CHECK(2, bd.how);
    Box<double> bd2(2.5);
    CHECK(0, bd2.how);
    CHECK(40, take_box(bi));
    CHECK(25, take_box(bd2));

    Num n1(3);
    CHECK(3, n1.v);
    CHECK(0, n1.how);
    // The cast comes before the multiplication: 2.5 is cut to 2, then becomes 20.
    Num n2(2.5);
    CHECK(20, n2.v);
    CHECK(2, n2.how);
    // Arithmetic on char yields int, so the non-template constructor is chosen.
    Num n3('a' - 'a' + 1);
    CHECK(0, n3.how);
    short sh = 4;
    Num n4(sh);
    CHECK(40, n4.v);
    CHECK(2, n4.how);

    printf("%d failures\n", failures);
    return 0;
}
