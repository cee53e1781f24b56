/* _Alignas on globals, statics, locals and members; alignof of the results. */
#include <stdio.h>
#include <stdint.h>
#include <stdalign.h>
#include <stddef.h>

/* Prints the layouts that alignment specifiers give to structures, then checks the addresses of
   globals, statics and locals with aligned_to, where 1 means aligned. locals repeats its checks at
   three recursion depths, and main ends with the distance between two array elements. In packet,
   body lands at 16 and tail at 20, and the size rounds up to 32. */
struct packet {
    char tag;
    _Alignas(16) int body;
    char tail;
};

/* d goes to offset 8 and s to 16, giving a size of 24 with alignment 8. */
struct by_type {
    char c;
    _Alignas(double) char d;
    alignas(8) short s;
};

/* Aligning the first member raises the whole structure to 32, but rest still follows at offset 4. */
struct wide {
    _Alignas(32) char start;
    int rest[3];
};

_Alignas(64) static char page[10];
alignas(16) int global_int = 7;
_Alignas(long long) int as_long_long;
static _Alignas(32) double d32;
_Alignas(0) int none;        /* zero: no alignment */

/* n must be a power of two, since n - 1 serves as the mask of address bits that must be zero. */
static int aligned_to(const void* p, uintptr_t n)
{
    return ((uintptr_t)p & (n - 1)) == 0;
}

/* Objects of static storage aligned past the 16 bytes of the code's own alignment, among
   small ones that leave the next free offset unaligned. */
static char small_one = 1;
__attribute__((aligned(128))) static int by_attribute;
static char small_two = 2;

static void statics_past_sixteen(void)
{
    static char small_three = 3;
    _Alignas(128) static int by_specifier;
    static char small_four = 4;
    alignas(64) static short by_macro;
    printf("statics %d %d %d %d\n", aligned_to(&by_attribute, 128), aligned_to(&by_specifier, 128),
           aligned_to(&by_macro, 64), small_one + small_two + small_three + small_four);
}

/* Calls itself for depths 0, 1 and 2, so the automatic objects must be aligned in every frame,
   wherever the stack pointer stands. kept is static and has one address for all depths. The last
   number printed is twice the depth. */
static void locals(int depth)
{
    char pad = (char)depth;
    _Alignas(32) char block[5];
    alignas(64) int v = depth;
    _Alignas(16) struct packet pk;
    static _Alignas(128) char kept[3];
    block[0] = pad;
    pk.body = v;
    printf("locals %d: %d %d %d %d %d\n", depth, aligned_to(block, 32), aligned_to(&v, 64), aligned_to(&pk, 16),
           aligned_to(kept, 128), pk.body + block[0]);
    if (depth < 2)
        locals(depth + 1);
}

int main(void)
{
    printf("packet %d %d %d %d %d\n", (int)sizeof(struct packet), (int)alignof(struct packet),
           (int)offsetof(struct packet, body), (int)offsetof(struct packet, tail), (int)_Alignof(struct packet));
    printf("by_type %d %d %d %d\n", (int)sizeof(struct by_type), (int)alignof(struct by_type),
           (int)offsetof(struct by_type, d), (int)offsetof(struct by_type, s));
    printf("wide %d %d %d\n", (int)sizeof(struct wide), (int)alignof(struct wide), (int)offsetof(struct wide, rest));
    printf("globals %d %d %d %d\n", aligned_to(page, 64), aligned_to(&global_int, 16), aligned_to(&as_long_long, 8),
           aligned_to(&d32, 32));
    printf("alignof %d %d %d %d\n", (int)alignof(char[10]), (int)alignof(struct wide), (int)alignof(long long),
           (int)alignof(none));
    printf("defined %d %d\n", __alignas_is_defined, __alignof_is_defined);
    page[0] = 1;
    d32 = 2.5;
    printf("values %d %d %d %.1f\n", page[0], global_int, as_long_long, d32);
    locals(0);
    statics_past_sixteen();
    struct packet arr[2];
    /* The distance equals sizeof(struct packet), 32, which keeps body aligned in the second
       element too. */
    printf("array %d %d\n", (int)sizeof arr, (int)((char*)&arr[1] - (char*)&arr[0]));
    return 0;
}
