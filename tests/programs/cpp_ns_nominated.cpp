/* Names qualified with a namespace that holds using-directives: a::x finds x
   in the namespaces that a's directives nominate, and in the ones those
   nominate in turn; a name of a's own comes first; directives that nominate
   each other end the search; a function that several nominated namespaces
   overload is chosen among all of them. */
#include <stdio.h>
#include "check.h"

namespace base {
    int f() { return 7; }
    int value = 11;
    struct Point { int x, y; };
    enum Colour { red, green = 5 };
    int shared() { return 100; }
    typedef long counter;
}

namespace extra {
    int g() { return 8; }
    int twice(int x) { return 2 * x; }
}

namespace front {
    using namespace base;
    int own() { return 1; }
    int shared() { return 200; }  // front's own hides base's for front::shared
}

namespace outer {
    using namespace front;
    using namespace extra;
    namespace inner {
        using namespace ::extra;
        int third() { return 3; }
    }
}

namespace ints { int pick(int) { return 1; } int only_ints() { return 5; } }
namespace others { int pick(double) { return 2; } int pick(const char*) { return 3; } }
namespace chooser { using namespace ints; using namespace others; }
namespace outer_chooser { using namespace chooser; }

namespace left { int from_left = 21; }
namespace right { int from_right = 22; }
namespace left { using namespace right; }
namespace right { using namespace left; }

namespace base { int later = 31; }  // added after front's directive was read

namespace alias_of_front = front;

int through_alias() { return alias_of_front::f() + alias_of_front::value; }

namespace front {
    int inside() { return front::f() * 10 + front::own(); }
}

int main(void)
{
    CHECK(front::f() == 7);
    CHECK(front::value == 11);
    front::Point p;
    p.x = 3;
    p.y = 4;
    CHECK(p.x + p.y == 7);
    CHECK(front::green == 5);
    front::Colour c = front::red;
    CHECK(c == base::red);
    front::counter n = 40000;
    CHECK(n * 2 == 80000);
    CHECK(front::shared() == 200);
    CHECK(base::shared() == 100);
    CHECK(outer::f() == 7 && outer::g() == 8);
    CHECK(outer::own() == 1);
    CHECK(outer::twice(21) == 42);
    CHECK(outer::value == 11);
    CHECK(outer::inner::g() == 8 && outer::inner::third() == 3);
    CHECK(left::from_right == 22 && right::from_left == 21);
    CHECK(left::from_left == 21 && right::from_right == 22);
    CHECK(front::later == 31);
    CHECK(through_alias() == 18);
    CHECK(front::inside() == 71);
    front::value = 12;
    CHECK(base::value == 12);
    CHECK(chooser::pick(1) == 1 && chooser::pick(1.0) == 2 && chooser::pick("s") == 3);
    CHECK(chooser::only_ints() == 5);
    CHECK(outer_chooser::pick(7) == 1 && outer_chooser::pick(7.0) == 2 && outer_chooser::pick("t") == 3);
    int* where = &outer::value;
    CHECK(where == &base::value);
    int (*fp)(int) = &outer::twice;
    CHECK(fp(5) == 10);
    printf("%d %d %d %d\n", front::f(), outer::g(), left::from_right, through_alias());
    printf("%d failures\n", failures);
    return 0;
}
