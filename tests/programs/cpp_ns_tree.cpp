/* Named, nested, reopened and unnamed namespaces, aliases, functions and
   objects defined outside their namespace, ::name for the global one and
   the same name in two namespaces. */
#include <stdio.h>
#include "check.h"

int value = 1;
int twice(int x) { return 2 * x; }

namespace geo {
    int value = 20;
    int twice(int x) { return 20 * x; }
    int count(void);
    // Declares the object without creating it; the definition of geo::limit below the namespace
    // supplies the storage and the 99.
    extern int limit;
    namespace inner {
        int value = 300;
        // Unqualified value stops at inner's own, so the sum is 300 + 20 + 1 = 321 until main
        // changes two of the terms.
        int sum() { return value + geo::value + ::value; }
        // inner declares no twice, so lookup moves out to geo and stops there: 20 * 1 = 20, where
        // the global function would give 2.
        int outer() { return twice(1); }
        namespace deepest {
            int level() { return 3; }
        }
    }
    int from_inner() { return inner::value + inner::deepest::level(); }
}

namespace geo {
    int reopened = 21;
    int uses_earlier() { return value + reopened; }
    namespace inner {
        int more = 301;
    }
}

// Once the declarator has named geo::count, the body is looked up in geo, so value is geo's 20 and
// not the global 1.
int geo::count(void) { return value + 1; }
int geo::limit = 99;

namespace other {
    int value = 4000;
    int twice(int x) { return 4000 * x; }
}

namespace {
    int hidden = 55;
    // Finds the global twice, since geo and other are not searched: 2 * 55 = 110.
    int hidden_twice() { return twice(hidden); }
}

namespace gi = geo::inner;
namespace deep = geo::inner::deepest;

int global_shadow()
{
    int value = 7;
    return value + ::value;
}

int main(void)
{
    CHECK(value == 1);
    CHECK(geo::value == 20);
    CHECK(geo::inner::value == 300);
    CHECK(other::value == 4000);
    CHECK(twice(3) == 6);
    CHECK(geo::twice(3) == 60);
    CHECK(other::twice(3) == 12000);
    CHECK(geo::inner::sum() == 321);
    CHECK(geo::inner::outer() == 20);
    CHECK(geo::inner::deepest::level() == 3);
    CHECK(geo::from_inner() == 303);
    CHECK(geo::reopened == 21);
    CHECK(geo::uses_earlier() == 41);
    CHECK(geo::inner::more == 301);
    CHECK(geo::count() == 21);
    CHECK(geo::limit == 99);
    CHECK(hidden == 55);
    CHECK(hidden_twice() == 110);
    CHECK(gi::value == 300);
    CHECK(gi::more == 301);
    CHECK(deep::level() == 3);
    CHECK(global_shadow() == 8);
    CHECK(::twice(5) == 10);
    CHECK(::geo::value == 20);
    // These writes must follow the checks of the initial values. The second goes through the alias
    // to inner's own object, so sum becomes 301 + 25 + 1 = 327.
    geo::value = 25;
    gi::value += 1;
    CHECK(geo::inner::sum() == 327);
    int (*f)(int) = geo::twice;
    CHECK(f(2) == 40);
    f = &other::twice;
    CHECK(f(1) == 4000);
    int* p = &geo::inner::more;
    *p = 5;
    CHECK(gi::more == 5);
    CHECK(sizeof(geo::value) == sizeof(int));
    printf("%d %d %d %d\n", value, geo::value, gi::value, other::value);
    printf("%d failures\n", failures);
    return 0;
}
