// Functions as template arguments: pointer and reference parameters given a
// function as f, &f or (&f); types of functions, pointers to functions,
// arrays and pointers to members as type arguments.
#include <stdio.h>
#include "check.h"

int twice(int x) { return 2 * x; }
int negate(int x) { return -x; }
int add(int a, int b) { return a + b; }

// The function is part of the type, so each one used gives a separate class with its own calls
// counter.
template <int (*fp)(int)> struct Fn {
    static int calls;
    static int call(int v) { calls++; return fp(v); }
};
// This definition gives each instance its storage. Fn<&twice> and Fn<twice> are the same type, so
// calls made through either spelling add up to 2, while negate's counter stands at 1.
template <int (*fp)(int)> int Fn<fp>::calls = 0;

template <int (*fp)(int)> int apply(int v) { return fp(v); }
template <int (&fr)(int)> int apply_ref(int v) { return fr(v); }
// N is fixed at compile time and passed second, so fold<add, 10>(5) runs add(5, 10) and returns
// 15.
template <int (*fp)(int, int), int N> int fold(int v) { return fp(v, N); }
typedef int (*Unary)(int);
template <int (*fp)(int)> Unary pointer_of() { return fp; }

// Unlike Fn, the function is held as data, so one object can switch from twice to negate at run
// time. f must be set before run.
template <class F> struct Holder {
    F f;
    int run(int v) { return f(v); }
};
template <class T> struct Box {
    // With T = int[3] this declares an array member, and size() reports the whole array, not one
    // element.
    T items;
    static int size() { return (int)sizeof(T); }
};
template <class F> int call(F f, int v) { return f(v); }
template <class Sig> struct Caller {
    // Sig is a bare function type such as int(int), which can't be stored as a member, so the
    // pointer is formed here.
    Sig* target;
    int run(int v) { return target(v); }
};

struct Counter {
    int base;
    int plus(int v) { return base + v; }
    int minus(int v) { return base - v; }
};
template <class M> struct MemberCall {
    M m;
    // The parentheses around c.*m are needed because a call binds tighter than .*.
    int run(Counter& c, int v) { return (c.*m)(v); }
};
template <class F> struct Field {
    F f;
    int get(const Counter& c) { return c.*f; }
};

int main()
{
    CHECK(Fn<&twice>::call(3) == 6);
    CHECK(Fn<twice>::call(4) == 8);
    CHECK(Fn<negate>::call(3) == -3);
    CHECK(Fn<&twice>::calls == 2);
    CHECK(Fn<negate>::calls == 1);
    CHECK(apply<twice>(5) == 10);
    CHECK(apply<&negate>(5) == -5);
    CHECK(apply<(&twice)>(1) == 2);
    CHECK(apply_ref<twice>(7) == 14);
    CHECK(apply_ref<negate>(7) == -7);
    // The extra parentheses keep the comma in the template argument list from being read as a
    // macro argument separator.
    CHECK((fold<add, 10>(5) == 15));
    CHECK(pointer_of<twice>() == &twice);
    CHECK(pointer_of<negate>()(2) == -2);

    Holder<int (*)(int)> h;
    h.f = twice;
    CHECK(h.run(4) == 8);
    h.f = &negate;
    CHECK(h.run(4) == -4);
    // This holds where function pointers and object pointers have the same size.
    CHECK(sizeof(Holder<int (*)(int)>) == sizeof(void*));

    Box<int[3]> b;
    b.items[0] = 1;
    b.items[2] = 3;
    CHECK(Box<int[3]>::size() == 3 * (int)sizeof(int));
    CHECK(b.items[0] + b.items[2] == 4);
    CHECK(Box<char[5]>::size() == 5);

    CHECK(call(twice, 6) == 12);
    CHECK(call(&negate, 6) == -6);
    Caller<int(int)> c;
    c.target = negate;
    CHECK(c.run(9) == -9);

    Counter k;
    k.base = 100;
    MemberCall<int (Counter::*)(int)> mc;
    mc.m = &Counter::plus;
    CHECK(mc.run(k, 5) == 105);
    mc.m = &Counter::minus;
    CHECK(mc.run(k, 5) == 95);
    Field<int Counter::*> fd;
    fd.f = &Counter::base;
    CHECK(fd.get(k) == 100);
    printf("%d failures\n", failures);
    return 0;
}
