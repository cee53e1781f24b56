// Functions of classes with a virtual base: references to bases returned,
// assignment of objects with array members in the shared base, and delete
// through either path of a diamond whose shared base has a virtual destructor.
#include <stdio.h>
#include <string.h>
#include "check.h"
#include "check_trace.h"
static void note(const char* s) { strcat(trace, s); }
struct Base { int b; int arr[3]; Base() : b(1) { arr[0] = 1; arr[1] = 2; arr[2] = 3; } virtual ~Base() { note("~B"); } };
struct Left : virtual Base { int l; Left() : l(2) {} ~Left() { note("~L"); } };
struct Right : virtual Base { int r; Right() : r(3) {} ~Right() { note("~R"); } };
struct Join : Left, Right { int j; Join(int x) : j(x) {} ~Join() { note("~J"); } };
static Base& as_base(Join& j) { return j; }
static Right& as_right(Join& j) { return j; }
static Base* base_ptr(Right* r) { return r; }
int main()
{
    {
        Join j(9);
        CHECK(&as_base(j) == static_cast<Base*>(&j) && as_base(j).b == 1);
        CHECK(&as_right(j) == static_cast<Right*>(&j) && as_right(j).r == 3);
        CHECK(base_ptr(&j)->arr[2] == 3 && base_ptr(0) == 0);
        Join k(8);
        k.arr[1] = 20;
        j = k;
        CHECK(j.j == 8 && j.arr[1] == 20 && as_base(j).arr[1] == 20);
        trace[0] = 0;
    }
    TRACE("~J~R~L~B~J~R~L~B");
    Left* left = new Join(5);
    CHECK(static_cast<Base*>(left)->arr[0] == 1);
    delete left;
    TRACE("~J~R~L~B");
    Right* right = new Join(6);
    delete right;
    TRACE("~J~R~L~B");
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
