/*
 * Prints the size and alignment of structures, unions, bit-fields and an enum, then some member
 * offsets and enumerator values. The macros at the top give both compiler families one spelling
 * for alignment.
 */
#include <stdio.h>
#ifdef __GNUC__
#define _alignof __alignof__
#define ALIGN16 __attribute__((aligned(16)))
#else
#define ALIGN16 _declspec(align(16))
#endif

struct CI { char a; int b; };
#pragma pack(push, 1)
struct CIP { char a; int b; };
#pragma pack(pop)
#pragma pack(push, 2)
/* Packing caps alignment at 2: d lands at 2, s at 10, and the size is 12. */
struct CD2 { char a; double d; short s; };
#pragma pack(pop)
struct CDS { char a; double d; short s; };
/* The 5-byte array is the largest member, but int alignment rounds the size up to 8. */
union UCI { char c[5]; int i; };
struct Inner { char c; short s; };
struct Outer { char a; struct Inner in; int z; };
struct Node { int v; struct Node* next; };
struct AnonU { int k; union { char c; double d; }; int t; };
struct Bits { int a : 3, b : 4; };
/* 30 + 4 bits exceed one 32-bit unit, so b starts a second int. */
struct Bits2 { int a : 30, b : 4; };
struct Bits3 { int a : 3; char c : 2; };
/* The unnamed zero-width field closes the current unit and pushes b into the next int. */
struct Bits4 { unsigned a : 1; int : 0; unsigned b : 1; };
struct ALIGN16 A16 { char c; };
/* The alignment of A16 moves x to offset 16 and makes the size 32. */
struct HasA16 { char c; struct A16 x; };
typedef struct { short a; int b; } TS;
struct Arr { char c; int a[3]; char d; };
enum Color { RED, GREEN = 5, BLUE };

#define OFF(T, m) (int)((char*)&((T*)0)->m - (char*)0)
/* #T turns the type's spelling into the label, which joins the format string as one literal. */
#define SHOW(T) printf(#T " %d %d\n", (int)sizeof(T), (int)_alignof(T))

int main()
{
    struct CI ci;
    struct Outer o;
    struct AnonU an;
    SHOW(struct CI);
    SHOW(struct CIP);
    SHOW(struct CD2);
    SHOW(struct CDS);
    SHOW(union UCI);
    SHOW(struct Outer);
    SHOW(struct Node);
    SHOW(struct AnonU);
    SHOW(struct Bits);
    SHOW(struct Bits2);
    SHOW(struct Bits3);
    SHOW(struct Bits4);
    SHOW(struct A16);
    SHOW(struct HasA16);
    SHOW(TS);
    SHOW(struct Arr);
    SHOW(enum Color);
    printf("%d %d %d\n", (int)((char*)&ci.b - (char*)&ci), (int)((char*)&o.z - (char*)&o),
           (int)((char*)&o.in.s - (char*)&o));
    printf("%d %d\n", (int)((char*)&an.d - (char*)&an), (int)((char*)&an.t - (char*)&an));
    printf("%d %d %d\n", RED, GREEN, BLUE * 2);
    return 0;
}
