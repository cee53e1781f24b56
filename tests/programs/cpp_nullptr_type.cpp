// nullptr's type: std::nullptr_t and decltype(nullptr) as objects, members,
// parameters and results; overloads that take it; a template deduced from it.
#include <stdio.h>
#include <cstddef>
#include "check.h"

int which(int*) { return 1; }
// An exact match for nullptr, so it beats the int* overload, which needs a null pointer
// conversion; the double overload cannot accept nullptr at all.
int which(std::nullptr_t) { return 2; }
int which(double) { return 3; }

// A pointer parameter takes nullptr; a number never does.
int pointer_or_long(char*) { return 1; }
int pointer_or_long(long) { return 2; }

std::nullptr_t give() { return nullptr; }
// n becomes a null int*, so the comparison yields 1 for any argument of this type.
int take(decltype(nullptr) n) { int* p = n; return p == 0; }

struct Holder {
    std::nullptr_t none;
    int* p;
};

template <class T> int kind(T) { return 0; }
// For a pointer both templates fit, and this one wins as the more specialised; for kind(3)
// deduction of T* fails and the general one is left.
template <class T> int kind(T*) { return 1; }
int nullptr_kind(std::nullptr_t) { return 2; }
template <class T> int size_of(T) { return (int)sizeof(T); }
// With T deduced as std::nullptr_t, this compares two values of that type, which are always equal.
template <class T> int is_null(T v) { return v == nullptr; }

int main()
{
    std::nullptr_t n = nullptr;
    decltype(nullptr) m = n;
    using std::nullptr_t;
    nullptr_t used_name = m;
    int* p = n;
    char* c = m;
    CHECK(p == 0);
    CHECK(c == 0);
    CHECK(sizeof(n) == sizeof(void*));
    CHECK(sizeof(std::nullptr_t) == sizeof(void*));
    CHECK(m == nullptr);
    CHECK(n == m);
    CHECK(used_name == 0);
    CHECK(!(n != nullptr));

    CHECK(which(nullptr) == 2);
    CHECK(which(n) == 2);
    // p is null too, but the overload follows its type, int*, and not its value.
    CHECK(which(p) == 1);
    CHECK(which(1.0) == 3);
    CHECK(pointer_or_long(nullptr) == 1);
    CHECK(pointer_or_long(5L) == 2);

    CHECK(take(nullptr) == 1);
    CHECK(take(give()) == 1);
    CHECK(give() == nullptr);

    Holder h;
    h.none = nullptr;
    // An object of type std::nullptr_t converts to a pointer just as the literal does.
    h.p = h.none;
    CHECK(h.p == 0);
    int x = 4;
    h.p = &x;
    CHECK(h.p != h.none);

    CHECK(kind(&x) == 1);
    CHECK(kind(3) == 0);
    CHECK(size_of(nullptr) == (int)sizeof(void*));
    CHECK(is_null(nullptr) == 1);
    CHECK(is_null(n) == 1);
    CHECK(nullptr_kind(nullptr) == 2);
    printf("%d failures\n", failures);
    return 0;
}
