// The object of a const member function is const: `this` points to const,
// so the const overloads are chosen through it, and mutable members may
// still change; const objects, references and pointers choose the same.
#include <stdio.h>
#include "check.h"

struct Counter {
    int value = 0;
    mutable int reads = 0;
    int get() { return 1; }
    int get() const { reads++; return 2; }
    int operator[](int i) { return 10 + i; }
    int operator[](int i) const { return 20 + i; }
    int through_this() const { return this->get() * 100 + (*this)[1]; }
    int plain_call() const { return get(); }
    int from_other(const Counter& o) const { return o.get() + get(); }
    int mutate() { value++; return get(); }
    const Counter* self() const { return this; }
    Counter* self() { return this; }
};

struct Holder {
    Counter inner;
    int outer() const { return inner.get(); }
    int outer() { return inner.get() + 1000; }
};

int main()
{
    Counter c;
    const Counter& r = c;
    const Counter* p = &c;
    CHECK(c.get() == 1 && r.get() == 2 && p->get() == 2);
    CHECK(c[3] == 13 && r[3] == 23 && (*p)[4] == 24);
    CHECK(c.through_this() == 221);
    CHECK(c.plain_call() == 2);
    CHECK(c.from_other(c) == 4);
    CHECK(c.mutate() == 1 && c.value == 1);
    CHECK(c.reads == 6);
    CHECK(r.self()->get() == 2 && c.self()->get() == 1);
    Holder h;
    const Holder& hr = h;
    CHECK(h.outer() == 1001 && hr.outer() == 2);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
