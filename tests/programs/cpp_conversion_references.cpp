// Conversion functions that return references and pointers, and destructors
// called through a type name of the class.
#include <stdio.h>

// Converts class objects to references, pointers and bool through their conversion functions, and
// checks that writes through a reference reach the member inside the object. The last part calls
// destructors through typedef names and follows them in the running total destroyed. Checks in
// main build on values left by earlier ones, so their order matters; a mismatch is printed and
// counted in failures.
static int failures;
#define CHECK(expected, value) check(expected, value, #value, __LINE__)
static void check(int expected, int value, const char* text, int line)
{
    if (expected != value) {
        printf("line %d: %s is %d, not %d\n", line, text, value, expected);
        failures++;
    }
}

struct Cell {
    int x;
    operator int&() { return x; }
};
struct ConstCell {
    int x;
    operator const int&() const { return x; }
};
struct Dbl {
    double d;
    operator double&() { return d; }
};
struct Ptr {
    int* p;
    operator int*() { return p; }
};
struct CPtr {
    const char* s;
    operator const char*() const { return s; }
};
typedef int* IntPtr;
struct Named {
    int* p;
    operator IntPtr() const { return p; }
};
struct Flag {
    int on;
    operator bool() const { return on != 0; }
};
struct Node { int v; };
struct NodeRef {
    Node n;
    operator Node&() { return n; }
};

static int take_ref(int& r) { r += 10; return r; }
static int take_cref(const int& r) { return r * 2; }
static int take_ptr(int* p) { return *p; }
static int take_str(const char* s) { return s[0]; }
static int take_node(Node& n) { n.v++; return n.v; }

static int destroyed;
struct Tracked {
    typedef Tracked self;
    int id;
    // Adding id instead of 1 shows whose destructor ran: three explicit calls with id 1 give 3,
    // and three more with id 10 give 33.
    ~Tracked() { destroyed += id; }
};
struct Derived : Tracked {
    typedef Derived me;
};

int main()
{
    Cell c;
    c.x = 1;
    // r is bound to c.x itself, so the 7 written through it is stored in c.
    int& r = c;
    r = 7;
    CHECK(7, c.x);
    int v = c;
    CHECK(7, v);
    CHECK(8, c + 1);
    CHECK(17, take_ref(c));
    CHECK(17, c.x);
    CHECK(34, take_cref(c));
    (int&)c = 9;
    CHECK(9, c.x);
    static_cast<int&>(c) = 11;
    CHECK(11, c.x);
    int& r2 = c;
    r2++;
    CHECK(12, c.x);

    ConstCell cc;
    cc.x = 4;
    // cr refers to cc.x and not to a temporary copy, which is why it reads 6 after cc.x changes
    // below.
    const int& cr = cc;
    CHECK(4, cr);
    CHECK(5, cc + 1);
    cc.x = 6;
    CHECK(6, cr);
    const ConstCell& ccr = cc;
    CHECK(12, take_cref(ccr));

    Dbl d;
    d.d = 1.5;
    double& dr = d;
    dr *= 2;
    CHECK(3, (int)d.d);
    double dv = d;
    CHECK(30, (int)(dv * 10));

    int arr[3] = { 10, 20, 30 };
    Ptr p;
    p.p = arr;
    int* q = p;
    CHECK(10, *q);
    CHECK(10, take_ptr(p));
    // The addition first converts p to int*, then steps to arr[1].
    CHECK(20, *(p + 1));

    CPtr s;
    s.s = "hi";
    CHECK('h', take_str(s));
    const char* t = s;
    CHECK('i', t[1]);

    Named nm;
    nm.p = arr + 2;
    int* nq = nm;
    CHECK(30, *nq);

    Flag f;
    f.on = 0;
    CHECK(0, f ? 1 : 0);
    f.on = 5;
    CHECK(1, f ? 1 : 0);
    CHECK(1, !f ? 0 : 1);

    NodeRef nr;
    nr.n.v = 1;
    Node& nref = nr;
    nref.v = 5;
    CHECK(5, nr.n.v);
    CHECK(6, take_node(nr));
    CHECK(6, nr.n.v);

    {
        Tracked a;
        a.id = 1;
        Tracked* pa = &a;
        pa->~self();
        CHECK(1, destroyed);
        a.~self();
        CHECK(2, destroyed);
        a.~Tracked();
        CHECK(3, destroyed);
        // With id at 0 the automatic destructor at the end of the block adds nothing, so the next
        // block starts from 3.
        a.id = 0;
    }
    {
        Derived b;
        b.id = 10;
        Derived* pb = &b;
        pb->~me();
        CHECK(13, destroyed);
        pb->Derived::~Derived();
        CHECK(23, destroyed);
        Tracked* pt = pb;
        pt->Tracked::~self();
        CHECK(33, destroyed);
        b.id = 0;
    }

    printf("%d failures\n", failures);
    return 0;
}
