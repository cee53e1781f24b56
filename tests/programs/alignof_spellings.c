/* _Alignof and __alignof answer as the types' alignments; sizeof of the same types. */
#include "check.h"
#include <stddef.h>

/* Compares the alignments reported by each spelling with fixed numbers, or with sizeof(void*)
   where the pointer width decides, and prints the failures count at the end. */
struct S { char c; double d; };
struct T { char a, b, c; };
struct P { char c; void* p; };
/* The attribute also pads the size from 4 to 16, so array elements stay aligned. */
struct __attribute__((aligned(16))) A16 { int x; };
union U { char c; int i; short s; };
typedef int Row[3];

int main(void)
{
    struct S s;
    CHECK(_Alignof(char) == 1);
    CHECK(_Alignof(short) == 2);
    CHECK(_Alignof(int) == 4);
    /* Holds where long has 4 bytes, as on Windows; 64-bit Linux gives 8. */
    CHECK(_Alignof(long) == 4);
    CHECK(_Alignof(long long) == 8);
    CHECK(_Alignof(float) == 4);
    CHECK(_Alignof(double) == 8);
    CHECK(_Alignof(void*) == sizeof(void*));
    CHECK(_Alignof(struct S) == 8);
    CHECK(_Alignof(struct T) == 1);
    CHECK(_Alignof(struct P) == sizeof(void*));
    CHECK(_Alignof(struct A16) == 16);
    CHECK(_Alignof(union U) == 4);
    CHECK(_Alignof(Row) == 4);
    /* An array has the alignment of its element, whatever its length. */
    CHECK(_Alignof(struct S[4]) == 8);
    CHECK(__alignof(double) == 8);
    CHECK(__alignof(struct S) == 8);
    CHECK(__alignof__(struct A16) == 16);
    CHECK(__alignof__(int) == 4);
    CHECK(sizeof(struct A16) == 16);
    CHECK(sizeof(struct S) == 16);
    CHECK(sizeof(s) == 16);
    CHECK(sizeof(Row) == 12);
    printf("done %d\n", failures);
    return 0;
}
