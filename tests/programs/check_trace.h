/* A trace string of the order things happen in, for the C++ programs: each
   program appends to trace, and TRACE(s) checks that it reads s, prints the
   line, what it read and what was wanted when not, and empties it.
   Include after check.h. */
#include <stdio.h>
#include <string.h>

static char trace[512];

static bool trace_is(const char* want, int line)
{
    bool same = strcmp(trace, want) == 0;
    if (!same)
        printf("line %d: got \"%s\" want \"%s\"\n", line, trace, want);
    check(same, "trace", line);
    trace[0] = 0;
    return same;
}
#define TRACE(s) trace_is(s, __LINE__)
