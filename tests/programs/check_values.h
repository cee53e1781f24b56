/* Value checks of the test programs: a failed check prints its line, its text, the value and the one
   wanted, and failures counts them. */
#include <stdio.h>

static int failures;
static void check(long long got, long long want, const char* what, int line)
{
    if (got != want) {
        printf("FAIL line %d: %s = %lld, want %lld\n", line, what, got, want);
        failures++;
    }
}
#define CHECK(e, want) check((long long)(e), (long long)(want), #e, __LINE__)
