// Parameter packs: sizeof... of type and value packs, function parameter
// packs expanded in calls and in other patterns, recursive variadic function
// templates ended by an overload, and template-ids that expand packs.
#include <stdio.h>
#include "check.h"

template <class... Ts> struct Count { enum { n = sizeof...(Ts) }; };
template <int... Vs> struct Values { static const int n = sizeof...(Vs); };
template <int N> struct Num { enum { value = N }; };

// sizeof... in a template argument and in an array's size.
template <class... Ts> struct Table {
    char cells[sizeof...(Ts) + 1];
    typedef Num<sizeof...(Ts) * 10> Tens;
};

template <class... Ts> int count_args(Ts... args) { return sizeof...(args); }
template <class... Ts> int count_types(Ts...) { return sizeof...(Ts); }
template <class T, class... Ts> int count_rest(T, Ts... rest) { return sizeof...(rest); }

// The end of the chain is an ordinary function, found beside the template.
static char out[128];
static int used;
void put() { out[used] = 0; }
template <class T, class... Rest> void put(T first, Rest... rest)
{
    used += sprintf(out + used, "[%d]", (int)first);
    put(rest...);
}

// Two function templates of one name: the one without a pack ends the chain.
template <class T> T sum(T v) { return v; }
template <class T, class... R> T sum(T v, R... r) { return v + sum(r...); }

// A pattern around the pack: each element passes through it.
int twice(int v) { return 2 * v; }
template <class... Ts> int sum_twice(Ts... args) { return sum(twice(args)...); }
template <class... Ts> int sum_refs(const Ts&... args) { return sum(args...); }
template <class... Ts> int sum_plus(int base, Ts... args) { return sum(base, (args + 1)...); }

// A class template whose members use its pack.
template <class... Ts> struct Pack {
    static int size() { return sizeof...(Ts); }
    static int call(Ts... args) { return count_args(args...); }
};

// A pack forwarded to other variadic templates.
template <class... Ts> int forward_count(Ts... args) { return count_args(args...) + count_types(args...) * 100; }
template <class... Ts> int empty_ok(int a, Ts... args) { return count_args(a, args...); }
// Class template instances first named inside a variadic function template's instance.
template <class... Ts> int count_ids(Ts...) { return Count<Ts...>::n * 10 + Pack<Ts..., int>::size(); }
template <class T> int count_pair(T) { return Count<T, T>::n; }

// Packs expanded in brace lists, in a base list, in explicit arguments, and value packs.
template <class... Ts> int total(Ts... args)
{
    int a[sizeof...(Ts) + 1] = { args..., 0 };
    int s = 0;
    for (int i = 0; i < (int)sizeof...(Ts); i++)
        s += a[i];
    return s;
}
template <int... Vs> int sum_values()
{
    int a[] = { Vs..., 0 };
    int s = 0;
    for (int i = 0; i < (int)(sizeof a / sizeof a[0]); i++)
        s += a[i];
    return s;
}
struct Left { int a; };
struct Right { int b; };
template <class... Bases> struct Derived : Bases... { int d; };
template <class... Ts> struct Public : public Ts... { };
static int shown;
int show(int v) { shown = shown * 10 + v; return 0; }
template <class... Ts> void each(Ts... args)
{
    int order[] = { 0, show(args)... };
    (void)order;
}

// Two variadic templates of one name: the pointer form fails to deduce for a number and
// the other is tried after it with the same work records.
template <class T, class... R> int pick(T, R... r) { return 1 + (int)sizeof...(r); }
template <class T, class... R> int pick(T*, R... r) { return 100 + (int)sizeof...(r); }

int main()
{
    CHECK(Count<>::n == 0);
    CHECK(Count<int>::n == 1);
    CHECK((Count<int, char, double>::n == 3));
    CHECK(Values<>::n == 0);
    CHECK((Values<4, 5, 6, 7>::n == 4));
    Table<int, int> two;
    Table<> none;
    CHECK(sizeof two.cells == 3);
    CHECK(sizeof none.cells == 1);
    CHECK((Table<char, short, long>::Tens::value == 30));

    CHECK(count_args() == 0);
    CHECK(count_args(1) == 1);
    CHECK((count_args(1, 2.5, 'c') == 3));
    CHECK((count_types(1, 2) == 2));
    CHECK(count_rest(1) == 0);
    CHECK((count_rest(1, 2, 3) == 2));

    put(1, 2, 3);
    printf("%s\n", out);
    used = 0;
    put('a');
    printf("%s\n", out);
    used = 0;
    put(7, 'b', 9L, (short)-1);
    printf("%s\n", out);

    CHECK(sum(5) == 5);
    CHECK((sum(1, 2, 3, 4) == 10));
    CHECK((sum(1.5, 2.25) == 3.75));
    CHECK((sum_twice(1, 2, 3) == 12));
    CHECK((sum_refs(4, 5) == 9));
    CHECK(sum_plus(10) == 10);
    CHECK((sum_plus(10, 1, 2) == 15));

    CHECK((forward_count(1, 2) == 202));
    CHECK(forward_count() == 0);
    CHECK(empty_ok(1) == 1);
    CHECK((empty_ok(1, 2, 3) == 3));

    CHECK((count_ids(1, 'c') == 23));
    CHECK(count_ids() == 1);
    CHECK((count_ids(1.5, 2L, (short)3) == 34));
    CHECK(count_pair(2.0) == 2);
    CHECK(count_pair('x') == 2);
    CHECK((Pack<int, char>::size() == 2));
    CHECK((Pack<int, char>::call(1, 'x') == 2));
    CHECK(Pack<>::call() == 0);
    CHECK(total(1, 2, 3) == 6);
    CHECK(total() == 0);
    CHECK((sum_values<1, 2, 3>() == 6));
    CHECK(sum_values<>() == 0);
    Derived<Left, Right> d;
    d.a = 1, d.b = 2, d.d = 3;
    CHECK(d.a + d.b + d.d == 6);
    CHECK((sizeof(Derived<Left, Right>) == 3 * sizeof(int)));
    Public<Left> p;
    p.a = 7;
    CHECK(p.a == 7);
    each(1, 2, 3);
    CHECK(shown == 123);
    CHECK((count_args<int, char>(1, 'c') == 2));
    int target = 0;
    CHECK(pick(1, 2) == 2);
    CHECK(pick(&target, 2, 3) == 102);
    CHECK(pick(2.0, 'c', 1, 1) == 4);
    CHECK(pick(&target) == 100);
    CHECK(pick('x') == 1);
    printf("%d failures\n", failures);
    return 0;
}
