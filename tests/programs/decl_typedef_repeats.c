/* A typedef may be repeated with the same type (C11): every form of type named twice. */
#include <stddef.h>
#include "check.h"

typedef int I;
typedef int I;
typedef unsigned long UL;
typedef unsigned long UL;
typedef const char* CS;
typedef const char* CS;
typedef struct S S;
typedef struct S S;
/* Completes the type that the earlier typedefs already named. */
struct S { I a; UL b; };
typedef struct S S;
typedef int* IP;
typedef int* IP;
typedef int (*FP)(int);
typedef int (*FP)(int);
typedef int A3[3];
typedef int A3[3];
typedef enum Color { RED, GREEN } Color;
typedef enum Color Color;
typedef I J;
typedef int J;
typedef _Bool B;
typedef _Bool B;
/* The size_t on the right is still the name from stddef.h. */
typedef size_t size_t;
typedef int F(int);
typedef int F(int);

static int inc(int x) { return x + 1; }

int main(void)
{
    typedef double D;
    typedef double D;
    S s = { 1, 2 };
    IP ip = &s.a;
    FP fp = inc;
    A3 a = { 1, 2, 3 };
    Color c = GREEN;
    J j = 4;
    D d = 1.5;
    /* Conversion to _Bool turns any nonzero value into 1, so b compares equal to 1. */
    B b = 2;
    CS str = "x";
    F* fq = inc;
    CHECK(s.a + (int)s.b == 3 && *ip == 1);
    CHECK(fp(1) == 2 && fq(2) == 3);
    CHECK(sizeof(A3) == 3 * sizeof(int) && a[2] == 3);
    CHECK(c == 1 && j == 4 && d == 1.5 && b == 1 && str[0] == 'x');
    /* Expects a 4-byte unsigned long, as on Windows. */
    CHECK(sizeof(UL) == 4 && sizeof(S) == 8);
    printf("%d failures\n", failures);
    return 0;
}
