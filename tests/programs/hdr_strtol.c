/* Text to integers: strtol, strtoul, strtoll and strtoull with their end
   pointers and bases, atoi, atol, atoll, and errno on overflow. */
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

/* Converts literals at and just past the limits of each integer type, checking the value, where
   parsing stopped and errno. The expected limits assume a 32-bit long, as on Windows. */
static void check(int ok, const char* what, int line)
{
    if (!ok)
        printf("FAIL line %d: %s\n", line, what);
}
#define CHECK(e) check((e) != 0, #e, __LINE__)

int main(void)
{
    char* end;
    const char* s = "  -1234xyz";
    /* Leading blanks are skipped and end is left at "xyz". */
    long v = strtol(s, &end, 10);
    printf("%ld [%s]\n", v, end);
    CHECK(strtol("0x1F", &end, 16) == 31 && *end == 0);
    /* Base 0 reads the base from the prefix: 0x means 16, and a leading 0 means 8, so "017" is 15. */
    CHECK(strtol("0x1F", &end, 0) == 31);
    CHECK(strtol("017", &end, 0) == 15);
    CHECK(strtol("101", &end, 2) == 5);
    CHECK(strtol("zz", &end, 36) == 35 * 36 + 35);
    CHECK(strtol("+42", NULL, 10) == 42);
    v = strtol("abc", &end, 10);
    /* With no digits the result is 0 and end stays at the start of the text. */
    CHECK(v == 0);
    CHECK(*end == 'a');
    /* Successful conversions do not reset errno, so it is cleared before a result is judged by it. */
    errno = 0;
    v = strtol("99999999999", &end, 10);
    CHECK(v == LONG_MAX);
    CHECK(errno == ERANGE);
    errno = 0;
    v = strtol("-99999999999", &end, 10);
    CHECK(v == LONG_MIN);
    CHECK(errno == ERANGE);
    errno = 0;
    unsigned long u = strtoul("4294967295", &end, 10);
    CHECK(u == 4294967295UL && errno == 0);
    /* One above the 32-bit maximum, so the value is clamped to ULONG_MAX. */
    u = strtoul("4294967296", &end, 10);
    CHECK(u == ULONG_MAX && errno == ERANGE);
    errno = 0;
    long long ll = strtoll("-9223372036854775808", &end, 10);
    CHECK(ll == LLONG_MIN && errno == 0);
    ll = strtoll("9223372036854775808", &end, 10);
    CHECK(ll == LLONG_MAX && errno == ERANGE);
    unsigned long long ull = strtoull("ffffffffffffffff", &end, 16);
    CHECK(ull == ULLONG_MAX);
    /* Octal 777 prints as 511. */
    printf("%I64d %I64u\n", strtoll("123456789012", NULL, 10), strtoull("777", NULL, 8));
    printf("%d %d %d %d\n", atoi("42"), atoi("  -17abc"), atoi("x"), atoi("2147483647"));
    printf("%ld %I64d\n", atol("-99"), atoll("8000000000"));
    printf("done\n");
    return 0;
}
