// Function templates of one name whose declarations need members their arguments' classes lack
// (enable_if, T::value_type): those are passed over for the next; T* takes only pointers.
#include <stdio.h>

// The primary template has no type member, so naming ::type with a false condition fails during
// substitution and quietly removes that overload instead of stopping the build.
template <bool B, class T = void> struct enable_if {};
template <class T> struct enable_if<true, T> { typedef T type; };
template <class T> struct is_int { static const bool value = false; };
template <> struct is_int<int> { static const bool value = true; };
template <> struct is_int<long> { static const bool value = true; };
template <class T> struct is_pointer { static const bool value = false; };
template <class T> struct is_pointer<T*> { static const bool value = true; };

// The two conditions are exact opposites, so one overload survives for each T. A type counts as an
// integer only if is_int is specialised for it: 7L does, while 'c' falls to "other".
template <class T> typename enable_if<is_int<T>::value, const char*>::type kind(T) { return "integer"; }
template <class T> typename enable_if<!is_int<T>::value, const char*>::type kind(T) { return "other"; }

template <class T> typename enable_if<is_pointer<T>::value, int>::type deref_or(T p, int) { return *p; }
template <class T> typename enable_if<!is_pointer<T>::value, int>::type deref_or(T, int fallback) { return fallback; }

struct Bag {
    typedef int value_type;
    int items[3];
};
// For the array ds, C would be double[2], which has no value_type, so this overload drops out and
// first(T*) returns 1.5. A Bag object is no pointer, so it can only come here.
template <class C> typename C::value_type first(const C& c) { return c.items[0]; }
template <class T> T first(T* p) { return p[0]; }

template <class T> int level(T) { return 0; }
template <class T> int level(T*) { return 1; }
// &pv fits all three overloads; partial ordering picks the most specialised one, so the result is
// 2.
template <class T> int level(T**) { return 2; }

template <class T> T twice(T a, T b) { return a + b; }
// twice(&v, 2) rules out the overload above, since T would have to be both int* and int. Here T is
// int and the result is 42 + 2 = 44.
template <class T> T twice(T* a, T b) { return *a + b; }

int main()
{
    printf("%s %s %s %s\n", kind(3), kind(2.5), kind(7L), kind('c'));
    int v = 42;
    printf("%d %d\n", deref_or(&v, -1), deref_or(3.5, -1));
    Bag bag = { { 9, 8, 7 } };
    double ds[2] = { 1.5, 2.5 };
    printf("%d %.1f\n", first(bag), first(ds));
    int* pv = &v;
    printf("%d %d %d\n", level(v), level(pv), level(&pv));
    printf("%d %d\n", twice(v, 1), twice(&v, 2));
    return 0;
}
