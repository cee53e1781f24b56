// Declaration forms that are accepted: default arguments collected from
// several declarations, static_assert outside functions, functions deleted
// at namespace scope beside overloads that are not, and initialiser lists.
#include <stdio.h>
#include <stdlib.h>

// Declares functions and classes in less common forms, then calls them from main and compares the
// results with worked values. Several checks depend on earlier ones, since target, outline_gone
// and Pooled::made keep their values between steps. The static_assert lines are settled when
// compiling, while the CHECK lines count mismatches in failures, which decides the exit status.
static int failures;
#define CHECK(expected, actual)                                                              \
    do {                                                                                     \
        long long e_ = (long long)(expected), a_ = (long long)(actual);                      \
        if (e_ != a_) {                                                                      \
            printf("line %d: expected %lld, got %lld\n", __LINE__, e_, a_);                  \
            failures++;                                                                      \
        }                                                                                    \
    } while (0)

int merged(int a, int b = 2);
// Adds a default for a, allowed because b already has one from the declaration above. With both,
// merged() is 1 * 10 + 2 = 12.
int merged(int a = 1, int b);
int merged(int a, int b) { return a * 10 + b; }

struct Holder {
    int lookup(int k, int scale = 3);
    static_assert(sizeof(int) == 4, "int is four bytes");
    int base;
};
// The default scale of 3 comes from the declaration in the class and must not be repeated here;
// lookup(2) on base 100 gives 106.
int Holder::lookup(int k, int scale) { return base + k * scale; }

static_assert(sizeof(Holder) == 4, "one int");
namespace inner {
static_assert(1 + 1 == 2, "arithmetic");
int twice(int v) { return 2 * v; }
}

int unnamed(int, int = 7);
int unnamed(int a, int b) { return a - b; }
struct Pair {
    int x, y;
    Pair(int a, int = 5) : x(a), y(0) {}
    Pair(const Pair& o, int extra) : x(o.x + extra), y(o.y) {}
};
struct A0 { int a = 1; };
struct B0 : A0 { };
struct C0 : B0 { int c = 3; };

struct Outline {
    Outline();
    ~Outline();
    int a;
};
static int outline_gone;
inline Outline::Outline() { a = 3; }
inline Outline::~Outline() { outline_gone++; }
int runtime_value() { return 6; }
const int RUNTIME = runtime_value();

struct Pooled {
    static int made;
    int v;
    // Creation adds 1 and deletion adds 10, so a total of 11 proves one call of each.
    void* operator new(size_t n) { made++; return malloc(n); }
    void operator delete(void* p) { made += 10; free(p); }
};
int Pooled::made;

// Still takes part in overload resolution, so an int argument would fail to compile instead of
// falling back to double or long. The calls pass 2.5 and 3L, which match the other two exactly.
int pick(int) = delete;
int pick(double d) { return (int)(d * 4); }
long pick(long v) { return v + 100; }

struct Ref {
    int& r;
    int k;
    Ref(int& to) : r(to), k(7) {}
    // The first constructor binds r and sets k to 7 before this body runs, so an extra of 4 gives
    // 11.
    Ref(int& to, int extra) : Ref(to) { k += extra; }
};

struct Base {
    int b;
    Base(int v) : b(v) {}
};
struct Derived : Base {
    int d;
    Derived() : Base(5), d(6) {}
};

struct Counted {
    Counted(const Counted&) = delete;
    // Declaring the copy constructor, even as deleted, suppresses the implicit default one, so c
    // needs this.
    Counted() : n(3) {}
    int n;
};

struct Shape {
    virtual Shape* self() { return this; }
    virtual int sides() const { return 0; }
    static const int limit = 9;
    static int made;
    virtual ~Shape() {}
};
// Taking the address in *&Shape::limit needs a real object, which this definition supplies; the
// value 9 stays in the class.
const int Shape::limit;
int Shape::made = 2;
struct Square final : Shape {
    // May return the derived pointer type; a call through Shape* still runs this and converts the
    // result back to Shape*.
    Square* self() override { return this; }
    int sides() const final { return 4; }
};

int main()
{
    CHECK(12, merged());
    CHECK(42, merged(4));
    CHECK(56, merged(5, 6));
    Holder h;
    h.base = 100;
    CHECK(106, h.lookup(2));
    CHECK(110, h.lookup(5, 2));
    CHECK(8, inner::twice(4));
    CHECK(10, pick(2.5));
    CHECK(103, pick(3L));
    int target = 1;
    Ref one(target);
    one.r = 9;
    CHECK(9, target);
    CHECK(7, one.k);
    Ref two(target, 4);
    CHECK(11, two.k);
    two.r++;
    CHECK(10, target);
    Derived d;
    CHECK(5, d.b);
    CHECK(6, d.d);
    Counted c;
    CHECK(3, c.n);
    Square sq;
    Shape* sh = &sq;
    CHECK(4, sh->sides());
    CHECK(1, sh->self() == sh);
    CHECK(1, sq.self() == &sq);
    CHECK(9, Shape::limit);
    CHECK(9, *&Shape::limit);
    CHECK(2, Shape::made);
    CHECK(-4, unnamed(3));
    Pair pa(2);
    Pair pb(pa, 1);
    CHECK(3, pb.x);
    C0 c0;
    CHECK(4, c0.a + c0.c);
    {
        Outline o;
        CHECK(3, o.a);
    }
    // o was destroyed at the end of the block above, so the count is already 1.
    CHECK(1, outline_gone);
    CHECK(6, RUNTIME);
    Pooled* pp = new Pooled;
    pp->v = 4;
    CHECK(4, pp->v);
    delete pp;
    CHECK(11, Pooled::made);
    printf("%d failures\n", failures);
    return failures != 0;
}
