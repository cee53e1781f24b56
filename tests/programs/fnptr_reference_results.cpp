// Pointers to functions that return references: stream manipulators, arrays and typedefs of them.
#include <stdio.h>

struct Stream {
    int items;
    Stream& operator<<(int v) { printf("%d", v); items++; return *this; }
    Stream& operator<<(const char* s) { printf("%s", s); items++; return *this; }
    // Runs the manipulator on this stream and hands on the reference it returns, so the chain
    // continues on the same object. items does not change here.
    Stream& operator<<(Stream& (*m)(Stream&)) { return m(*this); }
};
Stream& endl(Stream& s) { printf("\n"); return s; }
Stream& dash(Stream& s) { printf("-"); return s; }

int& first(int& x) { return x; }
// Returns whichever is larger, and spare on a tie. spare is static, so the reference outlives the
// call and writes through it last into later calls.
int& bigger(int& a) { static int spare = 100; return a > spare ? a : spare; }
const int& view(int& x) { return x; }
int&& moved(int& x) { return static_cast<int&&>(x); }

typedef int& (*Getter)(int&);
using Viewer = const int& (*)(int&);

int& call_twice(int& (*g)(int&), int& v) { return g(g(v)); }

struct Table {
    Getter slots[2];
    int& use(int k, int& v) { return slots[k](v); }
};

int main()
{
    Stream out = { 0 };
    out << 42 << endl;
    out << "a" << dash << 7 << dash << endl;
    // Prints 3: 42, "a" and 7 count, the manipulators do not.
    printf("items %d\n", out.items);

    int v = 1;
    int& (*get)(int&) = first;
    get(v) = 9;
    printf("%d\n", v);
    Getter arr[2] = { first, bigger };
    arr[0](v)++;
    // v is 10 and spare is 100, so the 5 is added to spare; the next line prints 10 105.
    arr[1](v) += 5;
    printf("%d %d\n", v, bigger(v));
    int& (*more[2])(int&) = { bigger, first };
    more[1](v) = 3;
    printf("%d\n", v);
    Viewer see = view;
    // sizeof applied to a reference result gives the size of the int, not of a pointer.
    printf("%d %d\n", see(v), (int)sizeof(see(v)));
    call_twice(first, v) = 11;
    printf("%d\n", v);
    Table t = { { first, bigger } };
    t.use(0, v) *= 2;
    printf("%d\n", v);
    int&& (*mv)(int&) = moved;
    // Binds to v without a temporary, then copies the int, so w is 22.
    int w = mv(v);
    printf("%d\n", w);
    return 0;
}
