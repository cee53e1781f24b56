/*
 * Prints sizes and alignments where padding, packing, bit-field sharing and array strides, rather
 * than the member sizes alone, decide the result.
 */
#include <stdio.h>
#ifdef __GNUC__
#define _alignof __alignof__
#endif
struct CI { char a; int b; };
#pragma pack(push, 1)
/* Packing to 1 removes the three padding bytes before b, giving 5 bytes instead of 8. */
struct CIP { char a; int b; };
#pragma pack(pop)
union UCI { char c[5]; int i; };
typedef struct { short a; int b; } TS;
enum Color { RED, GREEN = 5, BLUE };
typedef int row4[4];
struct Bits { int a : 3, b : 4; };
int main()
{
    printf("%d %d %d %d\n", (int)sizeof(struct CI), (int)sizeof(struct CIP), (int)sizeof(union UCI), (int)sizeof(TS));
    printf("%d %d %d\n", (int)_alignof(struct CI), (int)_alignof(struct CIP), (int)sizeof(enum Color));
    printf("%d %d %d\n", (int)sizeof(row4), (int)sizeof(struct Bits), (int)sizeof(struct CI*));
    struct CI x[3];
    printf("%d %d\n", (int)sizeof x, (int)((char*)&x[2] - (char*)&x[0]));
    return 0;
}
