// The built-in type traits answer as g++ does for classes, unions, enums, empty classes and bases.
#include <stdio.h>
#ifdef __GNUC__
#include <type_traits>
// Prints the answers of type traits in groups, setting types that qualify beside near misses such
// as a union, a pointer to a class or a reversed conversion. Nothing is compared here: the printed
// digits are the result. With __GNUC__ defined, the convertibility name maps to
// std::is_convertible, while the other traits are used as compiler built-ins.
#define __is_convertible_to(a, b) std::is_convertible<a, b>::value
#endif

struct Empty {};
struct Base { int x; };
struct Derived : Base { int y; };
struct Grand : Derived {};
union Both { int a; float b; };
enum Color { RED, GREEN };
enum class Scoped { A, B };
struct Virtual { virtual void f() {} };
struct EmptyChild : Empty {};
// A static member and a non-virtual function take no room in an object, so this still counts as
// empty.
struct Static { static int n; void f() {} };
typedef Derived DerivedName;
class Hidden { int k; };

int main()
{
    printf("is_class: %d %d %d %d %d %d %d %d\n", __is_class(Empty), __is_class(Base), __is_class(Both),
           __is_class(int), __is_class(Base*), __is_class(Color), __is_class(DerivedName), __is_class(Hidden));
    printf("is_enum: %d %d %d %d %d\n", __is_enum(Color), __is_enum(Scoped), __is_enum(int), __is_enum(Base),
           __is_enum(Color*));
    printf("is_empty: %d %d %d %d %d %d %d\n", __is_empty(Empty), __is_empty(Base), __is_empty(Both),
           __is_empty(int), __is_empty(Virtual), __is_empty(EmptyChild), __is_empty(Static));
    // A class counts as its own base but int does not, so Base, Base gives 1 and int, int gives 0.
    printf("is_base_of: %d %d %d %d %d %d %d %d\n", __is_base_of(Base, Derived), __is_base_of(Derived, Base),
           __is_base_of(Base, Base), __is_base_of(Empty, Base), __is_base_of(int, int), __is_base_of(Empty, EmptyChild),
           __is_base_of(Base, Grand), __is_base_of(Base, DerivedName));
    printf("convertible values: %d %d %d %d %d %d\n", __is_convertible_to(int, double),
           __is_convertible_to(int*, int), __is_convertible_to(Derived, Base), __is_convertible_to(Base, Derived),
           __is_convertible_to(double, char), __is_convertible_to(int, int*));
    printf("convertible pointers: %d %d %d %d %d %d\n", __is_convertible_to(Derived*, Base*),
           __is_convertible_to(Base*, Derived*), __is_convertible_to(int*, void*), __is_convertible_to(void*, int*),
           __is_convertible_to(int*, bool), __is_convertible_to(Grand*, Base*));
    // An unscoped enum converts to int implicitly, but int to Color needs a cast: 1, then 0.
    printf("convertible enums and references: %d %d %d %d %d\n", __is_convertible_to(Color, int),
           __is_convertible_to(int, Color), __is_convertible_to(Base&, Base&), __is_convertible_to(Derived&, Base&),
           __is_convertible_to(Base&, Derived&));
    // A trait is a constant: it sizes an array and folds in a condition.
    char sized[__is_class(Base) + __is_enum(Color) + 1];
    // 1 + 1 + 1 makes the array 3 bytes, and Grand reaches Base through Derived, so this prints 3
    // 7.
    printf("constant: %d %d\n", (int)sizeof sized, __is_base_of(Base, Grand) ? 7 : 8);
    return 0;
}
