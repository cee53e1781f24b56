/* packed enumerations take the smallest integer type that holds their values:
   unsigned when no value is negative; ordinary enumerations stay int. */
#include "check.h"

/* 200 does not fit a signed byte but fits an unsigned one, so the type must be unsigned or S200
   would read back as -56. */
enum __attribute__((packed)) Small { S0, S1, S200 = 200 };
/* The negative value makes this byte signed, which n < 0 in main relies on. */
enum __attribute__((packed)) Signed { N1 = -1, P1 = 1 };
enum __attribute__((packed)) Wide { W0, W300 = 300 };
/* Here the attribute follows the closing brace; 65535 just fits an unsigned 16-bit type, so
   wide_tail compares above zero. */
enum { X0, X65535 = 65535 } __attribute__((packed)) wide_tail;
/* -129 is one below the signed byte range, so two bytes are needed. */
enum __attribute__((packed)) Negative16 { M = -129, Q = 2 };
enum __attribute__((packed)) Big { B = 70000 };
/* -40000 is below -32768, so 16 bits are not enough. */
enum __attribute__((packed)) Negative32 { NB = -40000 };
enum Plain { PA, PB = 200 };
typedef enum __attribute__((__packed__)) { TA, TB } Tiny;

/* The one-byte s sits at offset 1 and the two-byte w at 2, so the size is 4 without padding. */
struct Holder { char c; enum Small s; enum Wide w; };
static enum Small table[4] = { S0, S1, S200, S1 };

static int widen(enum Small s) { return s; }

int main(void)
{
    CHECK(sizeof(enum Small) == 1 && sizeof(enum Signed) == 1);
    CHECK(sizeof(enum Wide) == 2 && sizeof wide_tail == 2);
    CHECK(sizeof(enum Negative16) == 2 && sizeof(enum Big) == 4 && sizeof(enum Negative32) == 4);
    CHECK(sizeof(enum Plain) == 4 && sizeof(Tiny) == 1);
    CHECK(sizeof(struct Holder) == 4 && sizeof table == 4);
    enum Small s = S200;
    CHECK(s == 200 && (int)s == 200 && widen(s) == 200);
    enum Signed n = N1;
    CHECK(n == -1 && n < 0);
    enum Wide w = W300;
    CHECK(w == 300);
    wide_tail = X65535;
    CHECK(wide_tail == 65535 && wide_tail > 0);
    enum Negative16 m = M;
    CHECK(m == -129);
    struct Holder h = { 'h', S200, W300 };
    CHECK(h.s == 200 && h.w == 300 && h.c == 'h');
    CHECK(table[2] == 200 && table[3] == S1);
    unsigned char* raw = (unsigned char*)&s;
    CHECK(raw[0] == 200);
    /* 201 has no enumerator but still fits the underlying byte. */
    s = (enum Small)(s + 1);
    CHECK(s == 201);
    printf("%d failures\n", failures);
    return failures != 0;
}
