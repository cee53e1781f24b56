/* The preprocessor: object-like and function-like macros, # and ##,
   rescanning, conditional inclusion with arithmetic and defined, variadic
   macros, and the predefined names. */
#include <stdio.h>
#include <string.h>

#include "check.h"

/* Macros and conditionals settle a set of values before compilation, and main checks what they
   expanded to. Some conditions stop the build with #error when they fail, while others select a
   macro's value for a later check. */
#define TEN 10
#define TWENTY (TEN * 2)
#define SQUARE(x) ((x) * (x))
#define MAX(a, b) ((a) > (b) ? (a) : (b))
#define STR(x) #x
/* The extra level expands the argument before # applies, so XSTR(TEN) gives "10" where STR(TEN)
   gives "TEN". */
#define XSTR(x) STR(x)
#define CAT(a, b) a##b
#define XCAT(a, b) CAT(a, b)
#define COUNT_ARGS(...) count_args(__VA_ARGS__, -1)
#define FIRST(first, ...) first
/* A macro is not expanded again inside its own expansion, so main can declare a variable called
   SELF. */
#define SELF SELF
#define EMPTY
#define CALL(f, ...) f(__VA_ARGS__)
#define ID(x) (x)
#define TWICE(x) ID(ID(x))
#define BIG 1.5e+3

static int count_args(int a, ...)
{
    return a;
}

#if TWENTY != 20
#error TWENTY
#endif
#if defined(TEN) && !defined(UNDEFINED_NAME)
#define BOTH 1
#else
#define BOTH 0
#endif
#if 0
#error skipped
#elif 2 * 3 == 6
#define ELIF 1
#else
#define ELIF 0
#endif
#ifdef TEN
#define HAS_TEN 1
#endif
#ifndef HAS_TEN
#error HAS_TEN
#endif
#if (1 << 4) == 16 && (-1 < 0) && (0x7fffffff + 0 > 0) && 10 / 3 == 3 && 10 % 3 == 1
#define ARITH 1
#endif
/* The #undef below is needed because a macro cannot be redefined with a different body. */
#define REDEFINED 1
#undef REDEFINED
#define REDEFINED 2

int main(void)
{
    int xy = 77;
    CHECK(TWENTY == 20);
    CHECK(SQUARE(3 + 1) == 16);
    CHECK(MAX(3, 9) == 9);
    CHECK(strcmp(STR(a + b), "a + b") == 0);
    CHECK(strcmp(STR(TEN), "TEN") == 0);
    CHECK(strcmp(XSTR(TEN), "10") == 0);
    CHECK(CAT(x, y) == 77);
    CHECK(XCAT(T, EN) == 10);
    CHECK(CAT(12, 34) == 1234);
    CHECK(BOTH == 1);
    CHECK(ELIF == 1);
    CHECK(ARITH == 1);
    CHECK(REDEFINED == 2);
    CHECK(FIRST(5, 6, 7) == 5);
    CHECK(CALL(count_args, 3, 4) == 3);
    CHECK(strcmp(STR(  spaced   out  ), "spaced out") == 0);
    CHECK(strcmp(STR("q"), "\"q\"") == 0);
    CHECK(ID(ID(1.5e+3)) == 1500.0 && ID(BIG) == 1500.0);
    CHECK(TWICE(1.5e+3) == 1500.0 && TWICE(BIG) == 1500.0 && TWICE(1e3) == 1000.0);
    /* The literal must equal this line's own position in the file, so it has to change when lines
       are added or removed above. */
    CHECK(__LINE__ == 81);
    CHECK(strlen(__FILE__) > 0);
    CHECK(strlen(__DATE__) == 11 && strlen(__TIME__) == 8);
    int SELF = 3;
    CHECK(SELF == 3);
    CHECK(EMPTY 1 == 1);
#line 500
    CHECK(__LINE__ == 500);
    printf("%s %d %d\n", XSTR(TWENTY), SQUARE(TEN), MAX(TEN, TWENTY));
    printf("%s\n", failures ? "failures" : "all passed");
    return 0;
}
