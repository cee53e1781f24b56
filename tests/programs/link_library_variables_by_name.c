// Variables of a library source named by #pragma lib without static: the
// module is loaded when the program starts, and its variables bind to the
// extern declarations here as when it is carried inside the program.
#include <stdio.h>
#pragma lib "multi_source/named_values.c"

extern int named_count;
extern int named_table[4];
extern double named_scale;
int named_bump(int by);
static int *count_at = &named_count;

int main(void)
{
    printf("%d %d\n", named_count, named_bump(0));
    *count_at = 20;
    named_table[0] += named_table[3];
    named_scale /= 2;
    printf("%d %d %.3f\n", named_bump(1), named_table[0], named_scale);
    return 0;
}
