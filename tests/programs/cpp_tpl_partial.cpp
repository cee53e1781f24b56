// Partial specialisations of class templates: the most specialised pattern
// that the arguments match is chosen over the primary, its parameters deduced
// from the arguments; full specialisations win over partial ones.
#include <stdio.h>
#include "check.h"

// The primary answers for types that no pattern below matches, and the distinct values show which
// definition was chosen.
template <class T> struct Kind { enum { value = 0 }; static const char* name() { return "plain"; } };
// Only this pattern has pointee; the others do not inherit it, since a specialisation shares
// nothing with the primary.
template <class T> struct Kind<T*> {
    enum { value = 1 };
    static const char* name() { return "pointer"; }
    typedef T pointee;
};
// int** also fits T* with T = int*, but this pattern is more specialised and wins.
template <class T> struct Kind<T**> { enum { value = 2 }; static const char* name() { return "pointer to pointer"; } };
template <class T> struct Kind<T&> { enum { value = 3 }; static const char* name() { return "reference"; } };
// Matches only const at the top level: const char is const, while const char* is a pointer to
// const and goes to T*.
template <class T> struct Kind<const T> { enum { value = 4 }; static const char* name() { return "const"; } };
// A full specialisation is taken ahead of T*, so char* gives 9 and not 1.
template <> struct Kind<char*> { enum { value = 9 }; static const char* name() { return "text"; } };

template <class A, class B> struct Same { enum { value = 0 }; };
// Repeating T demands identical arguments. A typedef is no new type, so IntPtr and int* count as
// the same.
template <class T> struct Same<T, T> { enum { value = 1 }; };

template <class A, class B> struct Pair { static int which() { return 0; } };
template <class T> struct Pair<T, int> { static int which() { return 1; } };
template <class T> struct Pair<int, T> { static int which() { return 2; } };
// Pair<int, int> fits both partial patterns and neither is more specialised, so without this
// definition the use would be ambiguous.
template <> struct Pair<int, int> { static int which() { return 3; } };

template <class T> struct Extent { enum { n = 0 }; };
// N is deduced from the array bound, so int[7] gives 7, and T is the element type.
template <class T, int N> struct Extent<T[N]> {
    enum { n = N };
    T first;
};

template <int N, int M> struct Grid { static int cells() { return -1; } };
template <int N> struct Grid<N, 1> { static int cells() { return N; } };
// Grid<1, 1> would fit this pattern and the one above equally well and be ambiguous, so main uses
// sizes that match one at most.
template <int N> struct Grid<N, N> { static int cells() { return N * N; } };

typedef int* IntPtr;

// A specialisation's deduced parameter used in its members and as an argument of another instance.
template <class T> struct Holder { T v; int size() const { return (int)sizeof(T); } };
template <class T> struct Holder<T*> {
    T target;
    T* p;
    // p points into the object itself, so a copied Holder<T*> would still refer to the source's
    // target.
    Holder() : target(), p(&target) {}
    // The negative sign tells this definition apart from the primary, whose size is positive.
    int size() const { return -(int)sizeof(T); }
    // T is the pointed-to type, so Holder<short*> returns a Holder<short> from the primary,
    // holding the value read through p.
    Holder<T> plain() const { Holder<T> h; h.v = *p; return h; }
};

// Deduction from a by-value parameter drops references and top-level const, so deduced calls
// cannot reach the reference or const patterns.
template <class T> int kind_of(T) { return Kind<T>::value; }

// A pattern shorter than the parameter list stands for the defaults behind it.
template <class T, class U = int> struct Def { static int f() { return 0; } };
// Stands for Def<T*, int>, so Def<int*, char> falls back to the primary and gives 0.
template <class T> struct Def<T*> { static int f() { return 1; } };

// Patterns that are ids of other class templates match their instances.
template <class T> struct Box { T v; };
template <class A, class B> struct Two { };
template <class T> struct Wrap { static int f() { return 0; } };
template <class T> struct Wrap<Box<T> > { static int f() { return (int)sizeof(T); } };
// Box<char*> also fits Box<T>, but this pattern is narrower and is chosen.
template <class T> struct Wrap<Box<T*> > { static int f() { return 100; } };
template <class A, class B> struct Wrap<Two<A, B> > { static int f() { return (int)(sizeof(A) + sizeof(B)); } };
// Preferred over Two<A, B> when both arguments agree: Two<int, int> gives -1, while Two<char,
// short> gives 1 + 2 = 3.
template <class T> struct Wrap<Two<T, T> > { static int f() { return -1; } };

// Members of a partial specialisation defined outside it.
template <class T> struct Counted { int g(); };
// g must be declared again here, because the primary's members do not carry over.
template <class T> struct Counted<T*> { int g(); };
template <class T> int Counted<T>::g() { return 10; }
template <class T> int Counted<T*>::g() { return 11; }

int main()
{
    CHECK(Kind<int>::value == 0);
    CHECK(Kind<int*>::value == 1);
    CHECK(Kind<double*>::value == 1);
    CHECK(Kind<int**>::value == 2);
    CHECK(Kind<int&>::value == 3);
    CHECK(Kind<const int>::value == 4);
    CHECK(Kind<char*>::value == 9);
    CHECK(Kind<IntPtr>::value == 1);
    CHECK(kind_of(3) == 0);
    int x = 1;
    CHECK(kind_of(&x) == 1);
    Kind<long*>::pointee lp = 5;
    CHECK(sizeof(lp) == sizeof(long) && lp == 5);
    printf("%s %s %s %s %s %s\n", Kind<int>::name(), Kind<short*>::name(), Kind<int**>::name(), Kind<int&>::name(),
           Kind<const char>::name(), Kind<char*>::name());

    CHECK((Same<int, int>::value == 1));
    CHECK((Same<int, char>::value == 0));
    CHECK((Same<int*, int*>::value == 1));
    CHECK((Same<int*, int>::value == 0));
    CHECK((Same<IntPtr, int*>::value == 1));

    CHECK((Pair<char, int>::which() == 1));
    CHECK((Pair<int, char>::which() == 2));
    CHECK((Pair<int, int>::which() == 3));
    CHECK((Pair<char, char>::which() == 0));

    CHECK(Extent<int>::n == 0);
    CHECK(Extent<int[7]>::n == 7);
    Extent<double[3]> e;
    e.first = 2.5;
    CHECK(sizeof(e.first) == sizeof(double) && e.first == 2.5);

    CHECK((Grid<4, 1>::cells() == 4));
    CHECK((Grid<3, 3>::cells() == 9));
    CHECK((Grid<2, 5>::cells() == -1));

    Holder<int> hi;
    hi.v = 4;
    CHECK(hi.size() == (int)sizeof(int));
    Holder<short*> hp;
    *hp.p = 12;
    CHECK(hp.size() == -(int)sizeof(short));
    CHECK(hp.plain().v == 12 && hp.plain().size() == (int)sizeof(short));

    CHECK(Def<int*>::f() == 1);
    CHECK((Def<int*, char>::f() == 0));
    CHECK(Def<int>::f() == 0);

    CHECK(Wrap<int>::f() == 0);
    CHECK(Wrap<Box<double> >::f() == (int)sizeof(double));
    CHECK(Wrap<Box<char*> >::f() == 100);
    CHECK((Wrap<Two<char, short> >::f() == 3));
    CHECK((Wrap<Two<int, int> >::f() == -1));

    Counted<int> c0;
    Counted<int*> c1;
    CHECK(c0.g() == 10 && c1.g() == 11);

    printf("%d failures\n", failures);
    return 0;
}
