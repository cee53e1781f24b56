/* __attribute__ where gcc-style code writes it: packed and aligned change the layout,
   noreturn marks a function that does not come back, the others change nothing. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include "check.h"

struct __attribute__((packed)) HeadPacked { char c; int i; };
struct TailPacked { char c; int i; short s; } __attribute__((packed));
struct __packed_both { char c; double d; } __attribute__((__packed__));
/* The aligned member moves to offset 16 and raises the alignment of the whole structure, so its
   size rounds up from 20 to 32. */
struct MemberAligned { char c; int i __attribute__((aligned(16))); };
struct TailAligned { char c; } __attribute__((aligned(8)));
struct __attribute__((aligned(32))) HeadAligned { int i; };
/* packed puts i at offset 1, making 5 bytes; aligned(2) then rounds the size up to 6. */
struct Both { char c; int i; } __attribute__((packed, aligned(2)));
/* Both attribute lists apply: 1 + 8 = 9 packed bytes, rounded up to 12 by the alignment of 4. */
struct Twice { char c; long long l; } __attribute__((packed)) __attribute__((aligned(4)));
/* Without packed, the alignment of the int would round the five bytes up to 8. */
union __attribute__((packed)) PackedUnion { char c[5]; int i; };
typedef struct __attribute__((packed)) { char tag; short value; } Record;
/* Outer is not packed itself, but HeadPacked has alignment 1, so in follows c directly and the
   size is 1 + 5 = 6. */
struct Outer { char c; struct HeadPacked in; };

int counter __attribute__((aligned(16))) = 1;
static char buffer[3] __attribute__((aligned(64)));
typedef int Aligned8 __attribute__((aligned(8)));

/* The attribute stands before the declaration here and after the declarator in the next one; the
   definitions below do not repeat it. */
__attribute__((noreturn)) static void stop_here(int code);
static void stop_there(int code) __attribute__((noreturn));
static void stop_here(int code) { exit(code); }
static void stop_there(int code) { exit(code); }

int printf_like(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Reads none of the variable arguments and returns the first character of the format. */
int printf_like(const char* format, ...) { return format[0]; }
static int __attribute__((const)) square(int x) { return x * x; }
static int add(int a, int b __attribute__((__const__))) { return a + b; }
int weak_one(void) __attribute__((weak));
int weak_one(void) { return 1; }

static int maybe_stop(int x)
{
    /* A negative x ends the program with status 3, so the return is reached only for zero and
       above. */
    if (x < 0)
        stop_there(3);
    return x;
}

int main(void)
{
    CHECK(sizeof(struct HeadPacked) == 5 && offsetof(struct HeadPacked, i) == 1);
    CHECK(sizeof(struct TailPacked) == 7 && offsetof(struct TailPacked, s) == 5);
    CHECK(sizeof(struct __packed_both) == 9);
    CHECK(sizeof(struct MemberAligned) == 32 && offsetof(struct MemberAligned, i) == 16);
    CHECK(sizeof(struct TailAligned) == 8);
    CHECK(sizeof(struct HeadAligned) == 32);
    CHECK(sizeof(struct Both) == 6);
    CHECK(sizeof(struct Twice) == 12);
    CHECK(sizeof(union PackedUnion) == 5);
    CHECK(sizeof(Record) == 3 && offsetof(Record, value) == 1);
    CHECK(sizeof(struct Outer) == 6 && offsetof(struct Outer, in) == 1);
    /* An address that is a multiple of 16 has its low four bits clear, which the mask 15 tests; 63
       and 31 do the same for 64 and 32. */
    CHECK(((uintptr_t)&counter & 15) == 0 && counter == 1);
    CHECK(((uintptr_t)buffer & 63) == 0);
    int local __attribute__((aligned(32))) = 5;
    CHECK(((uintptr_t)&local & 31) == 0 && local == 5);
    Aligned8 a8 = 3;
    CHECK(a8 == 3);
    struct HeadPacked hp = { 'x', 0x12345678 };
    struct HeadPacked* php = &hp;
    CHECK(php->i == 0x12345678 && php->c == 'x');
    struct TailPacked tps[2] = { { 1, 2, 3 }, { 4, 5, 6 } };
    CHECK(tps[1].i == 5 && tps[1].s == 6 && (char*)&tps[1] - (char*)&tps[0] == 7);
    CHECK(printf_like("abc") == 'a');
    CHECK(square(7) == 49 && add(2, 3) == 5 && weak_one() == 1);
    CHECK(maybe_stop(4) == 4);
    /* A packed structure defined inside a type name. */
    char bytes[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    CHECK(sizeof(struct __attribute__((packed)) { char c; int i; }) == 5);
    /* s lies at offset 1 and covers the bytes 2 and 3, which read as 0x0302 in little-endian
       order. */
    CHECK(((struct __attribute__((packed)) { char c; short s; }*)bytes)->s == 0x0302);
    printf("%d failures\n", failures);
    /* Any failure leaves through stop_here with status 1, so the return below means success. */
    if (failures)
        stop_here(1);
    return 0;
}
