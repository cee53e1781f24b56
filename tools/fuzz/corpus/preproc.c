/*
 * Prints "3 7 9 100 5 a + b" from macros, conditionals, packing and a line reset.
 */
#include <stdio.h>
#define STR(x) #x
/* The extra step expands the argument first: XSTR(LEVEL) gives "3", while STR(LEVEL) would give
   "LEVEL". */
#define XSTR(x) STR(x)
#define CAT(a, b) a##b
#define MAX(a, b) ((a) > (b) ? (a) : (b))
#define VA(fmt, ...) printf(fmt, __VA_ARGS__)
#define LEVEL 3
#if LEVEL > 2 && defined(LEVEL)
#define DEEP 1
#elif LEVEL == 2
#define DEEP 2
#else
#error no level
#endif
#ifdef DEEP
#undef DEEP
#define DEEP 7
#endif
#ifndef MISSING
int CAT(var, 1) = DEEP;
#endif
#pragma pack(push, 1)
struct Packed { char c; int i; };
#pragma pack(pop)
#line 100
int here = __LINE__;
int main(void)
{
    VA("%s %d %d %d %d %s\n", XSTR(LEVEL), var1, MAX(3, 9), here, (int)sizeof(struct Packed), STR(a + b));
    return 0;
}
