#define ZKtest 1
// Option lines may be separated by comments and blank lines.

#define ZKstack 2
#define ZKlev 1
#define ZKline
#include <stdio.h>

int main()
{
    printf("%d\n", ZKtest);
#ifdef _WIN64
    printf("win64\n");
#endif
#ifdef __cplusplus
    printf("c++\n");
#else
    printf("c\n");
#endif
    printf("%d %d %d %d\n", ZKC, ZKcpu, _ZK64, _ZK32);
    printf("%d\n", __LINE__);
#line 100
    printf("%d\n", __LINE__);
    return 0;
}
