// sizeof of a reference type is the size of the type referred to; alignof, __alignof and
// __alignof__ answer for scalar, pointer, structure, array, aligned and reference types.
#include "check.h"
// Seven bytes of padding after c put d at offset 8, hence the size 16 and alignment 8 checked
// below.
struct S { char c; double d; };
struct T { char a, b, c; };
struct __attribute__((aligned(16))) A16 { int x; };
// The pointer is the strictest member, so the checked alignment follows sizeof(void*) and holds
// for 4-byte and 8-byte pointers alike.
struct P { char c; int* p; };
typedef int Arr[5];
int main()
{
    int i = 0;
    int& ri = i;
    double d = 0;
    double& rd = d;
    S s = {};
    S& rs = s;
    CHECK(sizeof(int&) == sizeof(int));
    CHECK(sizeof(double&) == 8);
    CHECK(sizeof(char&) == 1);
    CHECK(sizeof(S&) == sizeof(S));
    CHECK(sizeof(const S&) == 16);
    // Five ints of 4 bytes make 20; measuring the reference as a pointer would give another
    // number.
    CHECK(sizeof(Arr&) == 20);
    CHECK(sizeof(int*&) == sizeof(int*));
    CHECK(sizeof(int&&) == 4);
    CHECK(sizeof(ri) == 4);
    CHECK(sizeof(rd) == 8);
    CHECK(sizeof(rs) == 16);
    CHECK(alignof(char) == 1);
    CHECK(alignof(short) == 2);
    CHECK(alignof(int) == 4);
    // Holds where long is 32 bits wide, as on Windows.
    CHECK(alignof(long) == 4);
    CHECK(alignof(long long) == 8);
    CHECK(alignof(double) == 8);
    CHECK(alignof(float) == 4);
    CHECK(alignof(int*) == sizeof(void*));
    CHECK(alignof(S) == 8);
    CHECK(alignof(T) == 1);
    CHECK(alignof(P) == sizeof(void*));
    CHECK(alignof(A16) == 16);
    // An array is aligned as its element, whatever its length.
    CHECK(alignof(int[7]) == 4);
    CHECK(alignof(S[3]) == 8);
    CHECK(alignof(Arr) == 4);
    CHECK(alignof(int&) == 4);
    CHECK(alignof(S&) == 8);
    CHECK(__alignof(double) == 8);
    CHECK(__alignof(S) == 8);
    CHECK(__alignof(A16) == 16);
    CHECK(__alignof__(int) == 4);
    printf("done %d\n", failures);
    return 0;
}
