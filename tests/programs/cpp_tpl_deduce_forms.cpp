// Deduction from the forms that need more than a plain parameter: a class
// derived from an instance, string literals for array references, pointers to
// data members whose type is several tokens, and decltype(&f) passed on.
#include <cstdio>
// The do/while (0) wrapper makes the macro one statement, so it needs its trailing semicolon and
// nests under an if. A failed condition prints its line and source text and execution carries on,
// so the exit status stays 0 either way.
#define CHECK(c) do { if (!(c)) printf("failed line %d: %s\n", __LINE__, #c); } while (0)

template <class T> struct A { T v; };
struct D : A<int> { int w; };
struct E : D { };
struct Two : A<double> { };
// D is not itself an A<T>, so deduction falls back to its base classes and finds A<int>, for E by
// way of D. get(d) therefore returns 41 + 1 = 42, and get(t) works in double and gives 2.5.
template <class T> T get(A<T>& a) { return a.v + 1; }
template <class T> int size_of_base(const A<T>&) { return (int)sizeof(T); }

// N counts the terminating zero, so "hello" gives 6 and the empty literal gives 1.
template <unsigned N> int len(const char (&)[N]) { return (int)N; }
template <int N> int wide_len(const wchar_t (&)[N]) { return N; }
// T keeps the const of a literal's elements here: "abc" deduces const char and N = 4, giving 4 *
// 100 + 1 = 401.
template <class T, int N> int count(T (&)[N]) { return N * 100 + (int)sizeof(T); }
// The const is part of the parameter, so T is plain char; "xy" gives 1 * 10 + 3 = 13.
template <class T, unsigned N> int elem(const T (&)[N]) { return (int)(sizeof(T) * 10 + N); }

struct S { unsigned long v; const char* name; int n; double d; };
template <class R, class C> int member_size(R C::*) { return (int)sizeof(R); }
template <class R, class C> R read(C& c, R C::* p) { return c.*p; }
// This matches only members that are pointers to const. For &S::name, a const char* member, R
// becomes char and C becomes S.
template <class R, class C> int owner_size(const R* C::*) { return (int)sizeof(C); }
template <class T> struct MemberOf { enum { is = 0 }; };
// The pattern splits a pointer to data member into the member's type and its class. Other types,
// such as int, fall to the primary template, where is stays 0 and no type or owner exists.
template <class R, class C> struct MemberOf<R C::*> { enum { is = 1 }; typedef R type; typedef C owner; };

int twice(int x) { return x * 2; }
template <class F> struct Holder { F f; int call(int x) { return f(x); } };
// Taking F by value makes twice and &twice both arrive as int (*)(int), so they share one Holder
// instance. f has no initial value and must be assigned before call runs.
template <class F> int apply(F f, int x) { Holder<F> h; h.f = f; return h.call(x); }

int main()
{
    D d;
    d.v = 41;
    d.w = 0;
    E e;
    e.v = 9;
    Two t;
    t.v = 1.5;
    CHECK(get(d) == 42 && get(e) == 10 && get(t) == 2.5);
    CHECK(size_of_base(d) == 4 && size_of_base(t) == 8);

    int a[7];
    CHECK(len("hello") == 6 && len("") == 1);
    CHECK(wide_len(L"wide") == 5);
    CHECK(count(a) == 704 && count("abc") == 401 && elem("xy") == 13);

    S s = { 5, "x", 3, 2.5 };
    CHECK(member_size(&S::n) == 4 && member_size(&S::d) == 8 && member_size(&S::name) == (int)sizeof(char*));
    CHECK(member_size(&S::v) == (int)sizeof(unsigned long));
    CHECK(read(s, &S::v) == 5 && read(s, &S::n) == 3 && read(s, &S::d) == 2.5 && read(s, &S::name)[0] == 'x');
    CHECK(owner_size(&S::name) == (int)sizeof(S));
    CHECK(MemberOf<int S::*>::is && MemberOf<unsigned long S::*>::is && MemberOf<const char* S::*>::is);
    CHECK(!MemberOf<int>::is);
    CHECK(sizeof(MemberOf<unsigned long S::*>::type) == sizeof(unsigned long));
    CHECK(sizeof(MemberOf<const char* S::*>::type) == sizeof(char*));
    CHECK(sizeof(MemberOf<const char* S::*>::owner) == sizeof(S));

    CHECK(apply(&twice, 5) == 10 && apply(twice, 6) == 12);
    Holder<decltype(&twice)> h;
    h.f = &twice;
    typedef decltype(&twice) Pointer;
    Holder<Pointer> g;
    g.f = twice;
    CHECK(h.call(4) == 8 && g.call(2) == 4);
    printf("%d %d %d %d %d %d %d\n", get(d), len("hello"), count("abc"), member_size(&S::v), read(s, &S::n),
           apply(&twice, 5), h.call(4));
    return 0;
}
