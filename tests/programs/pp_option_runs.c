// The suite runs every program as written and with the option line ZKnr or
// ZKnv added at its head; this program tells the runs apart (the option
// lines are macros too) and shows that the added lines leave the line
// numbers as they are. Its runs have their own expected files:
// pp_option_runs.nr.expected and pp_option_runs.nv.expected.
#include <stdio.h>

int main(void)
{
#ifdef ZKnr
    printf("ZKnr\n");
#endif
#ifdef ZKnv
    printf("ZKnv\n");
#endif
    printf("line %d\n", __LINE__);
    return 0;
}
