/*
 * Prints structure sizes under nested, popped and reset packing, which shows the alignment in
 * force at each definition.
 */
#include <stdio.h>

struct plain { char c; int i; };

#pragma pack(push, 1)
struct tight { char c; int i; };
#pragma pack(push, 2)
/* The 2-byte limit puts i at offset 2, for a size of 6. */
struct pair { char c; int i; };
#pragma pack(pop)
/* The pop restores packing 1, so the size is 1 + 2 + 4 = 7. */
struct still_tight { char c; short s; int i; };
#pragma pack(pop)

#pragma pack(4)
struct four { char c; long long l; };
#pragma pack()
struct back { char c; long long l; };

int main()
{
    printf("%d %d %d %d\n", (int)sizeof(struct plain), (int)sizeof(struct tight), (int)sizeof(struct pair),
           (int)sizeof(struct still_tight));
    printf("%d %d\n", (int)sizeof(struct four), (int)sizeof(struct back));
    return 0;
}
