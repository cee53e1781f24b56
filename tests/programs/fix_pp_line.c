/* #line renumbers the lines that follow it and, with a name, renames the
   file for __FILE__; an include keeps its own numbering and name. */
#include <stdio.h>
#include <string.h>

#define LINE_OF(x) __LINE__
#define SHOW(e) printf("%-32s %d\n", #e, (e))
#define BASE(f) (strrchr(f, '/') ? strrchr(f, '/') + 1 : strrchr(f, '\\') ? strrchr(f, '\\') + 1 : f)

#line 1000 "renamed.c"
static int before_line(void) { return __LINE__; }
static const char* before_file(void) { return __FILE__; }
#include "fix_pp_line.h"
static int after_line(void) { return __LINE__; }
static const char* after_file(void) { return __FILE__; }

int main(void)
{
    SHOW(__LINE__);
#line 500
    SHOW(__LINE__);
    SHOW(LINE_OF(0));
    int a = __LINE__,
        b = __LINE__;
    SHOW(b - a);
    SHOW(before_line());
    printf("%s\n", before_file());
    SHOW(after_line());
    printf("%s\n", after_file());
    SHOW(header_line());
    SHOW(header_renumbered());
    printf("%s\n", BASE(header_file()));
    printf("%s\n", header_named());
    SHOW(header_named_line());
    printf("%s\n", __FILE__);
#line 7 "a\\b.c"
    printf("%s %d\n", __FILE__, __LINE__);
    return 0;
}
