// Subscripts of class objects that convert to a pointer (or give the index
// by their conversion), and operator functions called by name inside
// member functions.
#include <stdio.h>

// Small wrapper types convert to a pointer or an index, and main subscripts them and compares what
// comes out with the array underneath. W and the classes derived from it then call their operators
// by name from member functions, leaving a trace in v and log that shows which overload ran. The
// wrappers only borrow their pointers, so the arrays in main must outlive them. check counts
// mismatches in failures, which main prints at the end.
static int failures;
#define CHECK(expected, value) check(expected, value, #value, __LINE__)
static void check(int expected, int value, const char* text, int line)
{
    if (expected != value) {
        printf("line %d: %s is %d, not %d\n", line, text, value, expected);
        failures++;
    }
}

struct IntBuf {
    int* p;
    operator int*() { return p; }
};
struct Text {
    const char* s;
    operator const char*() const { return s; }
};
struct Index {
    int i;
    operator int() const { return i; }
};
struct Both {
    int* p;
    operator int*() { return p; }
    int operator[](int i) { return 100 + i; }   // the operator wins over the conversion
};
struct DblBuf {
    double* d;
    operator double*() const { return d; }
};

// log records which operators ran: 1 for each assignment from int, 10 for each copy assignment,
// 100 for each +=.
struct W {
    int v;
    int log;
    W() : v(0), log(0) {}
    W& operator=(int x) { v = x; log += 1; return *this; }
    // Doubling the value makes this overload visible in v as well: copying 5 gives 10.
    W& operator=(const W& o) { v = o.v * 2; log += 10; return *this; }
    W& operator+=(int x) { v += x; log += 100; return *this; }
    int operator()(int x) const { return v + x; }
    int operator-() const { return -v; }
    bool operator==(const W& o) const { return v == o.v; }
    void set(int x) { operator=(x); }
    void copy(const W& o) { operator=(o); }
    void add(int x) { operator+=(x); }
    int call(int x) const { return operator()(x); }
    int negated() const { return operator-(); }
    bool same(const W& o) const { return operator==(o); }
    void set_this(int x) { this->operator=(x + 1); }
    void set_star(int x) { (*this).operator=(x + 2); }
};
struct V : W {
    void base_add(int x) { operator+=(x); }        // W's, through the base
    int base_call(int x) const { return operator()(x) * 2; }
    void named_add(int x) { W::operator+=(x); }
};
// A hand-written assignment operator doesn't assign the base by itself, so it has to call W's
// explicitly.
struct Copy : W {
    int extra;
    Copy() : extra(0) {}
    Copy& operator=(const Copy& o)
    {
        W::operator=(o);                            // the base's part through the base's own
        extra = o.extra + 1;
        return *this;
    }
};

int main()
{
    int a[4] = { 1, 2, 3, 4 };
    IntBuf b;
    b.p = a;
    CHECK(2, b[1]);
    // The built-in subscript accepts its operands in either order, so b converts to int* here too
    // and the element is a[2].
    CHECK(3, 2[b]);
    b[3] = 9;
    CHECK(9, a[3]);
    b[0] += 5;
    CHECK(6, a[0]);
    int* q = &b[2];
    CHECK(3, *q);
    CHECK(1, &b[1] == a + 1);

    Text t;
    t.s = "hello";
    CHECK('e', t[1]);
    CHECK('o', t[4]);
    // Index 5 is the terminator of "hello".
    CHECK(0, t[5]);

    Index ix;
    ix.i = 2;
    CHECK(3, a[ix]);
    a[ix] = 30;
    CHECK(30, a[2]);
    // Both operands are class objects, and each goes through its own conversion.
    CHECK(30, b[ix]);

    int c[3] = { 7, 8, 9 };
    Both bo;
    bo.p = c;
    CHECK(101, bo[1]);
    // Initialising a pointer still uses the conversion, so bp[1] reads c[1] and not 100 + 1.
    int* bp = bo;
    CHECK(8, bp[1]);

    double ds[2] = { 1.5, 2.5 };
    // On a const object the conversion is usable only because it is a const member.
    const DblBuf db = { ds };
    CHECK(25, (int)(db[1] * 10));

    W w;
    w.set(4);
    CHECK(4, w.v);
    CHECK(1, w.log);
    W w2;
    w2.v = 5;
    w.copy(w2);
    CHECK(10, w.v);
    CHECK(11, w.log);
    w.add(3);
    CHECK(13, w.v);
    // One assignment from int, one copy and one += give 1 + 10 + 100.
    CHECK(111, w.log);
    CHECK(20, w.call(7));
    CHECK(-13, w.negated());
    CHECK(0, w.same(w2));
    w2.v = 13;
    CHECK(1, w.same(w2));
    w.set_this(1);
    CHECK(2, w.v);
    w.set_star(1);
    CHECK(3, w.v);

    V v;
    v.v = 6;
    v.base_add(2);
    CHECK(8, v.v);
    CHECK(100, v.log);
    CHECK(18, v.base_call(1));
    v.named_add(1);
    CHECK(9, v.v);
    v.W::operator+=(2);
    CHECK(11, v.v);
    // The three += calls, two through members and one qualified here, add 100 each.
    CHECK(300, v.log);
    Copy c1, c2;
    c2.v = 4;
    c2.extra = 7;
    c1 = c2;
    // W's operator doubles 4 to 8 and adds 10 to log, while extra becomes 7 + 1.
    CHECK(8, c1.v);
    CHECK(10, c1.log);
    CHECK(8, c1.extra);

    printf("%d failures\n", failures);
    return 0;
}
