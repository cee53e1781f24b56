// Function templates beside plain functions of the same name: the call takes
// the better fit, the plain function where both fit alike, whichever of the
// two is declared first.
#include <stdio.h>
#include "check.h"

int first(int) { return 1; }
template <class T> int first(T) { return 2; }

template <class T> int second(T) { return 2; }
int second(int) { return 1; }

int several(int) { return 1; }
int several(double) { return 3; }
template <class T> int several(T) { return 2; }

int pointer(const void*) { return 1; }
template <class T> int pointer(T*) { return 2; }

long pair(long, long) { return 1; }
template <class A, class B> long pair(A, B) { return 2; }

int outer_name(int) { return 1; }
namespace inner {
template <class T> int outer_name(T) { return 2; }
int call_inner() { return outer_name(1); }
}

int main()
{
    CHECK(first(1) == 1);
    CHECK(first(2.5) == 2);
    CHECK(first('c') == 2);
    CHECK(second(1) == 1);
    CHECK(second(2.5) == 2);
    CHECK(second(1u) == 2);
    CHECK(several(1) == 1);
    CHECK(several(1.5) == 3);
    CHECK(several(1.5f) == 2);
    int i = 0;
    CHECK(pointer(&i) == 2);
    CHECK(pointer((const void*)&i) == 1);
    CHECK(pair(1L, 2L) == 1);
    CHECK(pair(1, 2) == 2);
    CHECK(pair(1L, 'x') == 2);
    CHECK(inner::call_inner() == 2);
    CHECK(outer_name(5) == 1);

    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
