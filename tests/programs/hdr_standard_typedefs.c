/* The standard types of the headers are typedefs: no macro hides them, a block may declare
   the same name for something else, and sizeof and declarations take them as types. */
#include <stddef.h>
#include <stdint.h>
#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>
#include <time.h>
#include <sys/types.h>
#include "check.h"

#if defined(size_t) || defined(wchar_t) || defined(ptrdiff_t) || defined(intptr_t) || defined(uintptr_t)
#error a standard type is a macro
#endif
#if defined(int8_t) || defined(uint64_t) || defined(max_align_t) || defined(wint_t) || defined(va_list)
#error a standard type is a macro
#endif
#if defined(off_t) || defined(time_t) || defined(clock_t)
#error a standard type is a macro
#endif

/* Uses the standard type names as a compiler must treat them: in declarations, in casts, as the
   base of another typedef and as names a block may reuse. Main compares sizes and signedness with
   those expected on Windows, then tries variadic arguments and pointer differences. It ends by
   printing the failure count. */
size_t size_t_var = sizeof(size_t);
typedef size_t size_again;

static int sum(int n, ...)
{
    va_list ap;
    /* The caller must pass n arguments of type int, since the list itself carries neither count
       nor types. */
    va_start(ap, n);
    int s = 0;
    for (int i = 0; i < n; i++)
        s += va_arg(ap, int);
    va_end(ap);
    return s;
}

int main(void)
{
    CHECK(size_t_var == sizeof(void*));
    {
        /* The variable hides the typedef only until the block closes; the cast to size_t after it
           needs the type again. */
        int size_t = 3;  /* a block's own size_t */
        CHECK(size_t == 3);
        double intptr_t = 1.5;
        CHECK(intptr_t == 1.5);
    }
    /* Converting -1 to an unsigned type gives its largest value, so the check below fails if
       size_t is signed. */
    size_again s = (size_t)-1;
    CHECK(s > 0);
    CHECK(sizeof(ptrdiff_t) == sizeof(void*) && sizeof(intptr_t) == sizeof(void*));
    CHECK(sizeof(uintptr_t) == sizeof(void*));
    CHECK((ptrdiff_t)-1 < 0 && (intptr_t)-1 < 0 && (uintptr_t)-1 > 0);
    CHECK(sizeof(wchar_t) == 2 && sizeof(wint_t) == 2);
    CHECK(sizeof(int8_t) == 1 && sizeof(uint8_t) == 1 && sizeof(int16_t) == 2 && sizeof(uint16_t) == 2);
    CHECK(sizeof(int32_t) == 4 && sizeof(uint32_t) == 4 && sizeof(int64_t) == 8 && sizeof(uint64_t) == 8);
    /* The values wrap modulo 256: 200 - 256 = -56 and 300 - 256 = 44. */
    CHECK((int8_t)200 == -56 && (uint8_t)300 == 44);
    CHECK(sizeof(time_t) == 8 && sizeof(clock_t) == 4 && sizeof(off_t) == 4);
    /* The expected size depends on the target, chosen by pointer width. */
    CHECK(sizeof(max_align_t) == (sizeof(void*) == 8 ? 32 : 24));
    max_align_t aligned[2];
    /* Array elements lie exactly one sizeof apart, so any padding must be included in the size. */
    CHECK((char*)&aligned[1] - (char*)&aligned[0] == sizeof(max_align_t));
    CHECK(sum(3, 1, 2, 3) == 6);
    int arr[10];
    /* The difference counts elements, not bytes: 7 - 2 = 5. */
    ptrdiff_t d = &arr[7] - &arr[2];
    CHECK(d == 5);
    size_t* sp = &s;
    CHECK(*sp == s);
    printf("%d failures\n", failures);
    return 0;
}
