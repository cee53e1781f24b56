// A program of several sources, each including the one list of sources
// (multi_source/program.h): the sources call one another and share variables.
#include <stdio.h>
#include "multi_source/program.h"

int main(void)
{
    for (int i = 1; i <= 4; i++)
        counter_add(i);
    printf("%d %d\n", counter_total, store_count);
    const char *text = format_value(counter_add(10));
    printf("%s %d %d\n", text, counter_total, store_count);
    for (int i = 0; i < store_count; i++)
        printf("%d ", store_get(i));
    printf("\n%s %d\n", format_buffer, store_get(99));
    counter_total = 0;
    printf("%d\n", counter_add(7));
    return 0;
}
