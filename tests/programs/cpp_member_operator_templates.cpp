// Operator templates, members and free ones: the operator's instance deduced
// from the operands, a plain operator function preferred where it fits as
// well, and the operator named explicitly.
#include <stdio.h>

// Applies overloaded operators to operands of different types and compares the results with values
// that reveal which overload ran. Where a plain function and a template compete, one of them adds
// or subtracts 1000. The checks on a share its state, so their order matters.
static int failures;
// Passes the source text and line along; value is evaluated once, so operands with side effects
// are fine.
#define CHECK(expected, value) check(expected, value, #value, __LINE__)
static void check(int expected, int value, const char* text, int line)
{
    if (expected != value) {
        printf("line %d: %s is %d, not %d\n", line, text, value, expected);
        failures++;
    }
}

struct Acc {
    int n;
    int calls;
    template <class U> void operator+(U u) { n += (int)u; calls++; }
    // Doubling comes before the cast, so 1.5 becomes 3 and n = 10 gives 30.
    template <class U> int operator*(U u) const { return n * (int)(u * 2); }
    // Returning the object itself lets calls chain: 1 << 2 << 3 builds 12, then 123.
    template <class U> Acc& operator<<(U u) { n = n * 10 + (int)u; return *this; }
    template <class U> bool operator==(U u) const { return n == (int)u; }
    int operator-(int x) const { return n - x; }
    // Chosen for double or long, where the plain version would need a conversion: 123 - 3 - 1000 =
    // -880.
    template <class U> int operator-(U u) const { return n - (int)u - 1000; }
};

struct Pt { int x, y; };
struct Scale {
    int k;
    template <class T> int operator()(T t) const { return (int)t * k; }
    template <class T> int operator%(const T& t) const { return t.x * 100 + t.y + k; }
};

template <class T> struct Wrap {
    T v;
    template <class U> T operator+(U u) const { return v + (T)u; }
    // Each operand is cast separately, so adding 4 and 1.5 to 1 gives 6.
    template <class U> Wrap& operator+=(U u) { v += (T)u; return *this; }
};

struct Money { int cents; };
int operator+(Money m, int x) { return m.cents + x + 1000; }
// A char matches exactly here but needs promotion for the plain overload, so this one wins and
// gives 6.
template <class U> int operator+(Money m, U u) { return m.cents + (int)u; }
template <class U> int operator*(U u, Money m) { return m.cents * (int)u; }

int main()
{
    Acc a;
    a.n = 0;
    a.calls = 0;
    a + 3;
    CHECK(3, a.n);
    a + 2.5;
    CHECK(5, a.n);
    a + (char)0;
    a + (short)1;
    CHECK(6, a.n);
    CHECK(4, a.calls);
    a.operator+(4);
    CHECK(10, a.n);
    CHECK(40, a * 2);
    CHECK(30, a * 1.5);
    a.n = 1;
    a << 2 << 3;
    CHECK(123, a.n);
    CHECK(1, a == 123);
    CHECK(0, a == 124.0);
    CHECK(120, a - 3);
    CHECK(-880, a - 3.0);
    CHECK(-880, a - 3L);

    Scale s;
    s.k = 3;
    CHECK(12, s(4));
    CHECK(6, s(2.5));
    Pt p = { 2, 5 };
    CHECK(208, s % p);

    Wrap<int> w;
    w.v = 1;
    CHECK(3, w + 2);
    CHECK(3, w + 2.9);
    w += 4;
    w += 1.5;
    CHECK(6, w.v);
    Wrap<double> wd;
    wd.v = 0.5;
    CHECK(35, (int)((wd + 3) * 10));

    Money mo = { 5 };
    CHECK(1007, mo + 2);
    CHECK(7, mo + 2.5);
    CHECK(6, mo + (char)1);
    CHECK(7, mo + 2L);
    CHECK(15, 3 * mo);
    CHECK(10, 2.9 * mo);

    printf("%d failures\n", failures);
    return 0;
}
