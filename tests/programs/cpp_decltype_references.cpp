// decltype of names of references, of a name in parentheses of its own, of subscripts and
// of dereferences (lvalue references), and of plain names and values (no reference);
// also as a trailing result type.
#include <stdio.h>

static int store[3] = {1, 2, 3};
static int& at(int i) { return store[i]; }
static auto pick(int (&a)[3], int i) -> decltype(a[i]) { return a[i]; }
static auto same(int& r) -> decltype(r) { return r; }
static auto twice(int v) -> decltype(v + v) { return v + v; }

int main()
{
    int x = 1;
    int& rx = x;
    decltype(rx) y = x;  // int&
    y = 5;
    decltype((x)) z = x;  // int&
    z += 1;
    decltype(x) copy = x;  // int
    copy = 100;
    printf("names %d %d\n", x, copy);
    int v[3] = {10, 20, 30};
    decltype(v[1]) e = v[1];  // int&
    e = 21;
    int* p = &v[2];
    decltype(*p) d = *p;  // int&
    d = 31;
    decltype(v[0] + 1) sum = v[0] + 1;  // int
    sum = 0;
    printf("elements %d %d %d %d\n", v[0], v[1], v[2], sum);
    pick(store, 1) = 200;
    same(store[2]) = 300;
    at(0) = 100;
    printf("results %d %d %d %d\n", store[0], store[1], store[2], twice(21));
    int&& moved = static_cast<int&&>(x);
    decltype(moved) again = static_cast<int&&>(x);  // int&&
    again = 7;
    printf("rvalue %d %d\n", x, (int)sizeof(decltype(rx)));
    return 0;
}
