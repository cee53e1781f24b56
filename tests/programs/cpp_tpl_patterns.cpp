// Partial specialisations whose patterns are function types, pointers to
// functions and to members, packs (also of a primary that is only declared)
// and ids of other class templates holding packs.
#include <stdio.h>
#include "check.h"

template <class T> struct Sig { enum { args = -1, kind = 0 }; };
template <class R> struct Sig<R()> { enum { args = 0, kind = 1 }; };
template <class R, class A> struct Sig<R(A)> {
    enum { args = 1, kind = 1 };
    typedef A arg;
    typedef R result;
};
template <class R, class A, class B> struct Sig<R(A, B)> { enum { args = 2, kind = 1 }; };
template <class R, class... A> struct Sig<R(*)(A...)> {
    enum { args = sizeof...(A), kind = 2 };
    typedef R result;
};

// A function type passed on inside an instance still matches the patterns.
template <class F> struct Wrap {
    enum { n = Sig<F>::args };
    F* target;
};

// A recursive tuple: the primary is only declared, the pattern <H, T...> takes it apart.
template <class... Ts> struct Tuple;
template <> struct Tuple<> { static int size() { return 0; } };
template <class H, class... T> struct Tuple<H, T...> : Tuple<T...> {
    H head;
    static int size() { return (int)sizeof(H) + Tuple<T...>::size(); }
    static int count() { return 1 + (int)sizeof...(T); }
};

template <class T> struct Length { enum { n = -1 }; };
template <class... Ts> struct Length<Tuple<Ts...> > { enum { n = sizeof...(Ts) }; };

template <class A, class... Rest> struct First {
    typedef A type;
    enum { rest = sizeof...(Rest) };
};
template <class A, class... Rest> struct First<A*, Rest...> { enum { rest = 100 + sizeof...(Rest) }; };

// Two packs side by side in one pattern.
template <class... Ts> struct List { };
template <class A, class B> struct Join { enum { n = -1 }; };
template <class... As, class... Bs> struct Join<List<As...>, List<Bs...> > {
    enum { left = sizeof...(As), right = sizeof...(Bs) };
};

// Pointers to members: to data, to member functions of one parameter and of a pack.
struct Counter {
    int base;
    short small;
    int plus(int v) { return base + v; }
};
template <class T> struct Member { enum { k = 0 }; };
template <class R, class C> struct Member<R C::*> {
    enum { k = 1 };
    typedef R type;
    typedef C owner;
};
template <class R, class C, class A> struct Member<R (C::*)(A)> {
    enum { k = 2 };
    typedef A arg;
};
template <class R, class C, class... A> struct Member<R (C::*)(A...)> { enum { k = 10 + sizeof...(A) }; };

int main()
{
    CHECK(Sig<int>::args == -1 && Sig<int>::kind == 0);
    CHECK(Sig<int()>::args == 0);
    CHECK(Sig<void(char)>::args == 1);
    CHECK((Sig<int(char, double)>::args == 2));
    CHECK(sizeof(Sig<short(double)>::arg) == sizeof(double));
    CHECK(sizeof(Sig<short(double)>::result) == sizeof(short));
    CHECK(Sig<const char*(const char*)>::args == 1);
    CHECK((Sig<int (*)(int, char, long)>::args == 3));
    CHECK(Sig<int (*)()>::args == 0);
    CHECK(Sig<int (*)(int)>::kind == 2);
    CHECK(sizeof(Sig<double (*)(int)>::result) == sizeof(double));

    CHECK((Tuple<int, char, double>::size() == 13));
    CHECK(Tuple<>::size() == 0);
    CHECK((Tuple<int, char>::count() == 2));
    Tuple<int, char> t;
    t.head = 5;
    CHECK(t.head == 5);
    CHECK((sizeof(Tuple<char, int>) >= sizeof(char) + sizeof(int)));

    CHECK((Length<Tuple<int, char> >::n == 2));
    CHECK(Length<Tuple<> >::n == 0);
    CHECK(Length<int>::n == -1);
    CHECK((sizeof(First<short, int, int>::type) == sizeof(short)));
    CHECK(First<char>::rest == 0);
    CHECK((First<char*, int>::rest == 101));
    CHECK(First<int*>::rest == 100);

    CHECK((Join<List<int, char>, List<double> >::left == 2));
    CHECK((Join<List<int, char>, List<double> >::right == 1));
    CHECK((Join<List<>, List<int, int, int> >::right == 3));
    CHECK((Join<int, List<> >::n == -1));
    CHECK(Member<int>::k == 0);
    CHECK(Member<int Counter::*>::k == 1);
    CHECK(sizeof(Member<short Counter::*>::type) == sizeof(short));
    CHECK(sizeof(Member<short Counter::*>::owner) == sizeof(Counter));
    CHECK(Member<int (Counter::*)(int)>::k == 2);
    CHECK(sizeof(Member<int (Counter::*)(double)>::arg) == sizeof(double));
    CHECK((Member<int (Counter::*)(int, int)>::k == 12));
    CHECK(Member<int (Counter::*)()>::k == 10);
    CHECK(Member<int(int)>::k == 0);
    CHECK(Wrap<int(int)>::n == 1);
    CHECK(Wrap<int (*)(char, char, char)>::n == 3);
    CHECK(Wrap<long>::n == -1);
    CHECK(sizeof(Wrap<void(int)>) == sizeof(void*));
    printf("%d failures\n", failures);
    return 0;
}
