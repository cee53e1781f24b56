/* The limits of <limits.h> and <stdint.h> and the sizes of the types. */
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

/* Prints limits and sizes for comparison with known output, and uses this struct to show alignment
   padding. With a 4-byte int and an 8-byte double aligned to its size, the members lie at 0, 4 and
   8. */
struct pair {
    char c;
    int i;
    double d;
};

int main(void)
{
    printf("%d %d %d %d\n", CHAR_BIT, SCHAR_MIN, SCHAR_MAX, UCHAR_MAX);
    printf("%d %d %d %d\n", CHAR_MIN, CHAR_MAX, SHRT_MIN, SHRT_MAX);
    printf("%d %d %u\n", USHRT_MAX, INT_MIN, UINT_MAX);
    printf("%d %ld %ld %lu\n", INT_MAX, LONG_MIN, LONG_MAX, ULONG_MAX);
    /* I64 is the Microsoft runtime's length prefix for 64-bit integers. */
    printf("%I64d %I64d %I64u\n", LLONG_MIN, LLONG_MAX, ULLONG_MAX);
    printf("%d %d %I64d %I64u\n", INT8_MIN, INT16_MAX, INT64_MIN, UINT64_MAX);
    printf("%I64u %I64d\n", (unsigned long long)SIZE_MAX, (long long)PTRDIFF_MAX);
    printf("%d %d %d %d %d\n", (int)sizeof(char), (int)sizeof(short), (int)sizeof(int), (int)sizeof(long),
           (int)sizeof(long long));
    printf("%d %d %d\n", (int)sizeof(void*), (int)sizeof(size_t), (int)sizeof(ptrdiff_t));
    printf("%d %d %d %d\n", (int)sizeof(int8_t), (int)sizeof(int16_t), (int)sizeof(int32_t), (int)sizeof(int64_t));
    printf("%d %d %d\n", (int)offsetof(struct pair, c), (int)offsetof(struct pair, i), (int)offsetof(struct pair, d));
    /* The macros give the constants a 64-bit type, as 5000000000 does not fit in 32 bits. */
    printf("%I64d %I64u %d\n", INT64_C(-5000000000), UINT64_C(5000000000), (int)INT32_C(7));
    char c = CHAR_MAX;
    /* The addition is done in int, so only the conversion back to char wraps: 127 becomes -128
       where char is signed. */
    c++;
    printf("%d\n", c == CHAR_MIN);
    return 0;
}
