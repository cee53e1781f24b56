// The qualifiers after a function's parameter list: const and volatile members, override and
// final, an empty exception list, attribute lists; each keeps the function as it was declared.
#include <stdio.h>

// Calls functions declared with qualifiers after their parameter lists and checks that each still
// gives its own result. A failed CHECK is counted, and any failure makes the exit status 1.
static int failures;
#define CHECK(e) do { if (!(e)) { printf("FAIL line %d: %s\n", __LINE__, #e); failures++; } } while (0)

struct Base {
    int v;
    virtual int get() const { return v; }
    virtual int twice() const throw() { return 2 * v; }
    int plain() volatile { return v + 1; }
    int both() const volatile { return v + 2; }
    virtual ~Base() {}
};

struct Derived : Base {
    // With v at 4 this gives 40 where the base gives 4, so the call through Base& shows that the
    // override is reached.
    int get() const override { return v * 10; }
    int twice() const throw() final { return 3 * v; }
};

struct Counter {
    int n;
    int next() throw() { return ++n; }
    int peek() const { return n; }
    // The implicit this counts as argument 1, so format is 2 and the variable arguments start at
    // 3.
    int say(const char* format, ...) const __attribute__((format(printf, 2, 3))) { return format[0] + n; }
};

int free_function(int x) throw();
int free_function(int x) throw() { return x + 100; }
static int const_attribute(int x) __attribute__((const));
static int const_attribute(int x) { return x * x; }

int main()
{
    Derived d;
    d.v = 4;
    Base& b = d;
    CHECK(b.get() == 40);
    CHECK(b.twice() == 12);
    CHECK(d.plain() == 5 && d.both() == 6);
    const Derived& cd = d;
    CHECK(cd.get() == 40 && cd.both() == 6);
    // Only volatile members can be called on this object.
    volatile Base vb;
    vb.v = 1;
    CHECK(vb.plain() == 2 && vb.both() == 3);
    Counter c = { 0 };
    // && runs left to right, so n is already 2 for peek and say.
    CHECK(c.next() == 1 && c.next() == 2 && c.peek() == 2 && c.say("a") == 'a' + 2);
    CHECK(free_function(1) == 101 && const_attribute(5) == 25);
    printf("%d failures\n", failures);
    return failures != 0;
}
