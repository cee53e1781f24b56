// Declarations that begin with typename, and dependent types written with
// typename wherever a type may stand: return types, parameters, members,
// locals, loop variables, pointers and functional casts.
#include <cstdio>
// Reads a member type through Box<T>::type in functions, a class and loops, and compares the
// results with fixed numbers. A failed check prints its line and text and the run goes on, with
// main still returning 0, so failures show only in the output.
#define CHECK(c) do { if (!(c)) printf("failed line %d: %s\n", __LINE__, #c); } while (0)
template <class T> struct Box { typedef T type; T v; };
struct Plain { typedef int type; };
typedef long Long;

template <typename T> typename T::type get(T b) { return b.v; }
template <class T> typename Box<T>::type twice(typename Box<T>::type x) { return x * 2; }
// T stands left of ::type, where it can't be deduced from the argument, so callers must write it,
// as in thrice<long>(4).
template <class T> T thrice(typename Box<T>::type x) { return x * 3; }
template <class T> typename Box<T>::type* address_of(Box<T>& b) { return &b.v; }

template <class T> struct User {
    typedef typename Box<T>::type value_type;
    typename Box<T>::type v;
    typename Box<T>::type get() const { return v; }
    static typename Box<T>::type make(typename Box<T>::type x) { return x + 1; }
    value_type doubled() const { return v * 2; }
};

template <class C> int show(C c)
{
    typename C::type* p = 0;
    typename C::type q = typename C::type();
    typename C::type r = typename C::type(c.v);
    for (typename C::type i = 0; i < 3; i++)
        r += i;
    // Each part has its own decimal place: 1 for the null p, 0 for the zero-initialised q, and r =
    // 2 + 0 + 1 + 2 = 5 as hundreds, so bl gives 501.
    return (p == 0) + (int)q * 10 + (int)r * 100;
}

int main()
{
    Box<int> b;
    b.v = 5;
    CHECK(get(b) == 5);
    CHECK(twice<int>(21) == 42);
    CHECK(thrice<long>(4) == 12);
    *address_of(b) = 9;
    CHECK(b.v == 9);
    User<int> u;
    u.v = 7;
    CHECK(u.get() == 7 && User<int>::make(4) == 5 && u.doubled() == 14);
    Box<long> bl;
    bl.v = 2;
    CHECK(show(bl) == 501);
    int n = 0;
    for (typename Box<int>::type i = 0; i < 4; i++)
        n += i;
    CHECK(n == 6);
    typename Plain::type k = Plain::type(3) + Long(4);
    CHECK(k == 7);
    printf("%d %d %d %d %d %ld\n", get(b), twice<int>(21), u.get(), User<int>::make(4), show(bl), Long(8));
    return 0;
}
