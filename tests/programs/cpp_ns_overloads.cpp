/* One name overloaded across namespaces: functions brought together by
   using-declarations at file, namespace and block scope, beside functions
   of the scope itself, and by using-directives; each call takes the
   overload that its arguments fit best. */
#include <stdio.h>
#include <cmath>
#include <cstdlib>
#include "check.h"

namespace ints { int pick(int) { return 1; } int pick(int, int) { return 4; } }
namespace reals { int pick(double) { return 2; } int pick(float) { return 3; } }
namespace texts { int pick(const char*) { return 5; } }

using ints::pick;
using reals::pick;
using texts::pick;

int show(int v) { return v * 10; }
namespace words { int show(const char* s) { return s[0]; } }
using words::show;

namespace api {
    using ints::pick;
    using reals::pick;
    int both(int x) { return pick(x) * 100 + pick((double)x); }
}

namespace longs { int size_of(long) { return 8; } int size_of(long, long) { return 16; } }
namespace chars { int size_of(char) { return 1; } int size_of(const char*) { return 2; } }
using namespace longs;
using namespace chars;

namespace narrow { int level(int) { return 1; } }
int level(long) { return 2; }  // the nominated int overload fits an int better
using namespace narrow;

static double magnitude(double x) { using namespace std; return abs(x); }
static int int_magnitude(int x) { using namespace std; return abs(x); }

int main(void)
{
    CHECK(pick(1) == 1 && pick(2.0) == 2 && pick(3.0f) == 3 && pick(1, 2) == 4 && pick("s") == 5);
    CHECK(show(4) == 40 && show("A") == 'A');
    CHECK(api::pick(7) == 1 && api::pick(7.0) == 2 && api::pick(7.0f) == 3);
    CHECK(api::both(3) == 102);
    long wide = 1;
    CHECK(size_of(wide) == 8 && size_of('c') == 1 && size_of("t") == 2 && size_of(wide, wide) == 16);
    CHECK(level(5) == 1 && level(wide) == 2);
    CHECK(magnitude(-2.5) == 2.5 && int_magnitude(-3) == 3);
    printf("%d %d %d %d %d\n", pick(1), pick(1.0), pick(1.0f), pick("x"), api::both(1));
    printf("%d failures\n", failures);
    return 0;
}
