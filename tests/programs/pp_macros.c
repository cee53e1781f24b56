/*
 * Exercises macro expansion: stringizing, pasting, variable arguments, rescanning, and conditions
 * that follow #undef.
 */
#include <stdio.h>
#include "pp_macros_inc.h"

#define STR(x) #x
/* The extra level expands the argument before # sees it: XSTR(VERSION) gives "22", while
   STR(VERSION) would give "VERSION". */
#define XSTR(x) STR(x)
#define CAT(a, b) a##b
#define XCAT(a, b) CAT(a, b)
#define SQUARE(x) ((x) * (x))
#define APPLY(f, x) f(x)
#define VERSION 22
#define LOG(fmt, ...) printf(fmt "\n", ##__VA_ARGS__)
/* The arguments push the countdown right, so PICK's fourth parameter is their number: COUNT(a, b)
   becomes PICK(a, b, 3, 2, 1, 0), which is 2. */
#define COUNT(...) PICK(__VA_ARGS__, 3, 2, 1, 0)
#define PICK(a, b, c, n, ...) n
#define f(x) g(x) + 1
#define g(x) f(x) * 2
/* A macro is not expanded again inside its own expansion, so self stays a plain name. */
#define self self
#define EMPTY
#define LIST 10, 20

static int sum(int a, int b) { return a + b; }
static int square_fn(int x) { return x * x; }
#define sq(x) square_fn(x)

int main()
{
    int self = 3;
    int CAT(var, 1) = 5;
    int XCAT(var, VERSION) = 7;
    printf("%s %s\n", STR(a + b), XSTR(VERSION));
    printf("%d %d\n", var1, var22);
    printf("%d %d\n", SQUARE(1 + 2), APPLY(SQUARE, 4));
    LOG("plain");
    LOG("%d and %d", 1, 2);
    printf("%d %d %d\n", COUNT(a), COUNT(a, b), COUNT(a, b, c));
    printf("%d\n", self);
    printf("%d\n", sum(LIST));
    printf("%d\n", sq(sq(2)));
    printf("[%s]\n", STR(EMPTY) XSTR(EMPTY));
    printf("%d\n", INC_VALUE);
    printf("%d\n", inc_line());
    printf("%d\n", __LINE__);
#if VERSION > 20 && defined(STR)
    printf("if taken\n");
#elif VERSION > 10
    printf("elif taken\n");
#else
    printf("else taken\n");
#endif
#if 0
    printf("never\n");
#elif VERSION == 22
    printf("elif true\n");
#endif
#ifndef UNDEFINED_NAME
    printf("ifndef\n");
#endif
#undef VERSION
#ifdef VERSION
    printf("still defined\n");
#else
    printf("undefined now\n");
#endif
    return 0;
}
