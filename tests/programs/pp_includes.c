/*
 * Includes two headers twice and one through a macro, then prints what the macros they left behind
 * show.
 */
#include <stdio.h>
#include "pp_inc_once.h"
#include "pp_inc_once.h"
#include "pp_inc_twice.h"
#include "pp_inc_twice.h"
#define HEADER "pp_inc_named.h"
#include HEADER

int main()
{
#ifdef ONCE_TWICE
    printf("once header read twice\n");
#else
    printf("once header read once\n");
#endif
    printf("twice header read %d times\n", TIMES);
    printf("%d %d\n", named_line(), __LINE__);
    return 0;
}
