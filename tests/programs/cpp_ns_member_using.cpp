/* Using-declarations in class bodies: members of a base, and of a base's base
   in a namespace, named in the derived class and found from its members and
   through its objects. */
#include <stdio.h>
#include "check.h"

namespace shapes {
    struct Base {
        int id;
        int twice() const { return 2 * id; }
    };
}

struct Counter : shapes::Base {
    int count;
    int bump() { return ++count; }
};

struct Derived : Counter {
    using shapes::Base::id;
    using shapes::Base::twice;
    using Counter::count;
    using Counter::bump;
    int both() { return twice() + count + id; }
};

int main(void)
{
    Derived d;
    d.id = 5;
    d.count = 10;
    CHECK(d.twice() == 10);
    CHECK(d.bump() == 11);
    CHECK(d.count == 11);
    CHECK(d.both() == 26);
    Counter* c = &d;
    CHECK(c->count == 11);
    shapes::Base* b = &d;
    CHECK(b->id == 5);
    printf("%d %d %d\n", d.id, d.count, d.both());
    printf("%d failures\n", failures);
    return 0;
}
