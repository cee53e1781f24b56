/* Truth checks of the test programs: a failed check prints its line and text, and failures counts them. */
#include <stdio.h>

static int failures;
static void check(int ok, const char* what, int line)
{
    if (!ok) {
        printf("FAIL line %d: %s\n", line, what);
        failures++;
    }
}
#define CHECK(e) check((e) != 0, #e, __LINE__)
