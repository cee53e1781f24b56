// User operators as members and as free functions: arithmetic, compound and
// plain assignment, comparisons, subscript, call, unary minus and not,
// prefix and postfix increments, and << on a user stream class, chained;
// the operator chosen by its operands' types among overloads; operators
// defined outside their class and operator functions called by name.
#include "check.h"
#include <string.h>

// Runs user-defined operators on small value types and compares the results with values worked out
// by hand. main goes straight down and reuses its objects: a is changed by one operator after
// another, so a later expected value holds only if the earlier statements ran in order. Several
// operators leave a mark of their own, such as an added character or an unusual step, which shows
// which overload was chosen. Operators that return a reference let chained calls act on the same
// object.
struct V {
    int x, y;
    V(int a, int b) : x(a), y(b) {}
    V operator-(const V& o) const { return V(x - o.x, y - o.y); }
    V operator-() const { return V(-x, -y); }
    V operator*(int k) const { return V(x * k, y * k); }
    bool operator==(const V& o) const { return x == o.x && y == o.y; }
    bool operator!() const { return x == 0 && y == 0; }
    // Any nonzero index selects y, not just 1. The result is a reference, so a[0] = 7 writes into
    // the object.
    int& operator[](int i) { return i ? y : x; }
    int operator()(int a, int b) const { return x * a + y * b; }
    V& operator+=(const V& o) { x += o.x; y += o.y; return *this; }
    V& operator*=(int k) { x *= k; y *= k; return *this; }
    V& operator++() { x++; y++; return *this; }
    // Adds 10 to x alone, unlike the prefix form, so the result shows which one ran: from (8,6),
    // a++ returns (8,6) and leaves (18,6).
    V operator++(int) { V old = *this; x += 10; return old; }
};
static V operator+(V a, V b) { return V(a.x + b.x, a.y + b.y); }
static V operator+(V a, int k) { return V(a.x + k, a.y + k); }
static bool operator!=(const V& a, const V& b) { return !(a == b); }
// Orders by x first and uses y only to break a tie.
static bool operator<(const V& a, const V& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }
static V& operator--(V& v) { v.x--; v.y--; return v; }
static V& operator-=(V& v, int k) { v.x -= k; v.y -= k; return v; }

static int assigns;
struct Named {
    char text[16];
    Named(const char* s) { strcpy(text, s); }
    // The added "!" counts passes through this overload. In r = q = p, q becomes "one!" first,
    // then r copies that and becomes "one!!".
    Named& operator=(const Named& o) { strcpy(text, o.text); strcat(text, "!"); assigns++; return *this; }
    // An exact match for a literal, so no temporary Named is built: no mark is added and assigns
    // stays as it was.
    Named& operator=(const char* s) { strcpy(text, s); return *this; }
};

// A small output stream: << chained on the reference it returns.
struct Stream {
    char buf[128];
    int n;
    Stream() : n(0) { buf[0] = 0; }
    // sprintf returns the length without the terminator, so n stays on the closing zero and the
    // next write replaces it.
    Stream& operator<<(int v) { n += sprintf(buf + n, "%d", v); return *this; }
    Stream& operator<<(const char* s) { n += sprintf(buf + n, "%s", s); return *this; }
    // Without this overload a char would promote to int and '(' would print as a number. The
    // terminator is written by hand here.
    Stream& operator<<(char c) { buf[n++] = c; buf[n] = 0; return *this; }
};
static Stream& operator<<(Stream& s, const V& v) { return s << '(' << v.x << ',' << v.y << ')'; }

// Operators declared in the class and defined outside it.
struct Cplx {
    int re, im;
    Cplx(int r, int i) : re(r), im(i) {}
    Cplx operator*(const Cplx& o) const;
    Cplx& operator+=(int k);
    bool operator==(const Cplx& o) const;
    // Not explicit, so int norm = z compiles; z is (1,2), giving 1 + 4 = 5.
    operator int() const;
};
// For (1,2) times (3,-1): re is 3 + 2 = 5 and im is -1 + 6 = 5.
Cplx Cplx::operator*(const Cplx& o) const { return Cplx(re * o.re - im * o.im, re * o.im + im * o.re); }
Cplx& Cplx::operator+=(int k)
{
    re += k;
    return *this;
}
bool Cplx::operator==(const Cplx& o) const { return re == o.re && im == o.im; }
Cplx::operator int() const { return re * re + im * im; }

// A handle whose -> reaches the object it holds.
struct Handle {
    V* target;
    // The language applies -> again to the returned pointer, so h->x reads target->x. target has
    // no initial value and must be set first.
    V* operator->() const { return target; }
    V& operator*() const { return *target; }
};

struct Counter {
    int calls;
    Counter() : calls(0) {}
    int operator()() { return ++calls; }
    int operator()(int k) { calls += k; return calls; }
};

int main()
{
    V a(1, 2), b(3, 4);
    V c = a + b;
    CHECK(c.x == 4 && c.y == 6);
    V d = a - b;
    CHECK(d.x == -2 && d.y == -2);
    V e = a + b + c;
    CHECK(e.x == 8 && e.y == 12);
    V f = a * 3 + b;
    CHECK(f.x == 6 && f.y == 10);
    V g = a + 5;
    CHECK(g.x == 6 && g.y == 7);
    CHECK(a == V(1, 2));
    CHECK(!(a == b));
    CHECK(a != b);
    CHECK(a < b && !(b < a));
    V n = -a;
    CHECK(n.x == -1 && n.y == -2);
    CHECK(!V(0, 0) && !!a);
    a[0] = 7;
    a[1] += 3;
    CHECK(a.x == 7 && a.y == 5 && a[1] == 5);
    CHECK(a(2, 3) == 29);
    ++a;
    CHECK(a.x == 8 && a.y == 6);
    V old = a++;
    CHECK(old.x == 8 && a.x == 18 && a.y == 6);
    --a;
    CHECK(a.x == 17 && a.y == 5);
    a += b;
    a += V(10, 10);
    // From (17,5), adding (3,4) and then (10,10) gives (30,19).
    CHECK(a.x == 30 && a.y == 19);
    (a *= 2) += b;
    // *= returns a itself, so the += lands in a and not in a copy: (60,38) plus (3,4).
    CHECK(a.x == 63 && a.y == 42);
    a -= 3;
    CHECK(a.x == 60 && a.y == 39);
    Named p("one"), q("two");
    q = p;
    CHECK(strcmp(q.text, "one!") == 0 && assigns == 1);
    q = "three";
    CHECK(strcmp(q.text, "three") == 0 && assigns == 1);
    Named r("x");
    r = q = p;
    CHECK(strcmp(r.text, "one!!") == 0 && assigns == 3);
    Stream s;
    s << 1 << " and " << 2 << '.';
    CHECK(strcmp(s.buf, "1 and 2.") == 0);
    Stream t;
    t << V(1, 2) << V(3, -4);
    CHECK(strcmp(t.buf, "(1,2)(3,-4)") == 0);
    Counter k;
    k();
    k();
    // && fixes the order: two earlier calls made 2, k(5) adds 5, then k() gives 8.
    CHECK(k(5) == 7 && k() == 8);
    Cplx z(1, 2), u(3, -1);
    Cplx zu = z * u;
    CHECK(zu.re == 5 && zu.im == 5);
    zu += 2;
    CHECK(zu == Cplx(7, 5) && !(zu == z));
    int norm = z;
    CHECK(norm == 5);
    V held(4, 5);
    Handle h;
    h.target = &held;
    CHECK(h->x == 4 && h->y == 5);
    h->x = 40;
    CHECK(held.x == 40);
    CHECK((*h).y == 5);
    // Operator functions called by their names.
    V sum = a.operator-(b);
    CHECK(sum.x == 57 && sum.y == 35);
    V neg = b.operator-();
    CHECK(neg.x == -3 && neg.y == -4);
    V both = operator+(V(1, 1), 2);
    CHECK(both.x == 3 && both.y == 3);
    CHECK(operator!=(a, b) && !operator<(b, b));
    printf("%s\n", s.buf);
    printf("operators: %d failures\n", failures);
    return 0;
}
