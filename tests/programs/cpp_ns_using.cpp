/* Using-declarations and using-directives at file, namespace and block
   scope, inline namespaces, and names that a directive brings in beside
   the global ones. */
#include <stdio.h>
#include "check.h"

namespace lib {
    int version = 3;
    int scale(int x) { return x * 10; }
    int product(int x, int y) { return x * y; }
    struct Item { int id; };
    namespace detail {
        int helper() { return 42; }
        int hidden = 8;
    }
    // Members of an inline namespace are also found as members of the enclosing one, so lib::api
    // and lib::v2::api name the same function.
    inline namespace v2 {
        int api() { return 2; }
    }
    // The directive lasts only for this body: 42 + 8 = 50.
    int use_detail() { using namespace detail; return helper() + hidden; }
}

namespace tools {
    using lib::version;
    using namespace lib::detail;
    // helper arrives through the directive and version through the using-declaration. Since
    // version is lib's object and not a copy, the result is 42 + 3 = 45 at first and 46 once main
    // sets lib::version to 4.
    int call() { return helper() + version; }
    int level = 6;
}

namespace math {
    int square(int x) { return x * x; }
    int cube(int x) { return x * x * x; }
}

using math::square;

using count_t = unsigned long;
using ItemAlias = lib::Item;
using name_t =
    const char*;
namespace math { using real = double; }

int local_directive()
{
    using namespace math;
    // cube is reachable only through the directive, while square is also declared at file scope;
    // both routes lead to the same function, so the call is not ambiguous. 8 + 9 = 17.
    return cube(2) + square(3);
}

int local_declaration()
{
    using lib::scale;
    using lib::product;
    return scale(2) + product(2, 3);
}

int unused_name = 1;

using namespace tools;

int main(void)
{
    CHECK(square(4) == 16);
    CHECK(local_directive() == 17);
    CHECK(local_declaration() == 26);
    CHECK(lib::use_detail() == 50);
    CHECK(tools::call() == 45);
    CHECK(tools::version == 3);
    CHECK(lib::api() == 2);
    CHECK(lib::v2::api() == 2);
    CHECK(level == 6);
    CHECK(call() == 45);
    {
        using lib::Item;
        Item it;
        it.id = 5;
        CHECK(it.id == 5);
        using namespace lib;
        // The file-scope directive for tools and the one for lib just above both offer version,
        // but they reach one object, so the name stays unambiguous.
        CHECK(version == 3);
        CHECK(product(1, 9) == 9 && scale(1) == 10);
        Item other = it;
        CHECK(other.id == 5);
    }
    // The value fits an unsigned long even where that type has 32 bits, whose maximum is
    // 4294967295.
    count_t big = 4000000000u;
    CHECK(big == 4000000000u);
    ItemAlias alias_item;
    alias_item.id = 6;
    CHECK(alias_item.id == 6);
    name_t name = "alias";
    CHECK(name[0] == 'a');
    math::real half = 0.5;
    CHECK(half * 4 == 2.0);
    {
        using small = short;
        CHECK(sizeof(small) == 2);
    }
    lib::version = 4;
    CHECK(tools::version == 4);
    printf("%d %d %d\n", square(5), local_directive(), tools::call());
    printf("%d failures\n", failures);
    return 0;
}
