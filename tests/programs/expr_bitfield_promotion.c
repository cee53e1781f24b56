/* Bit-fields in arithmetic: a field whose values all fit int is promoted to
   int whatever its declared type; one of 32 unsigned bits stays unsigned;
   an enumeration field whose enumerators are all non-negative reads back
   unsigned. Reads, compound updates, increments and stores keep the
   neighbouring fields. */
#include "check.h"

enum Colour { RED, GREEN, BLUE = 200 };
enum Signed { MINUS = -1, PLUS = 5 };

struct Fields {
    unsigned u13 : 13;
    unsigned u32 : 32;
    unsigned u31 : 31;
    unsigned char uc : 3;
    unsigned short us : 9;
    unsigned long long ull13 : 13;
    unsigned long long ull32 : 32;
    long long ll5 : 5;
    int i7 : 7;
    enum Colour colour : 8;
    enum Signed sign : 8;
    unsigned after : 4;
};

static long long widen(long long v) { return v; }
static int is_negative(int v) { return v < 0; }

int main(void)
{
    struct Fields s = { 3, 3, 3, 3, 3, 3, 3, -3, -3, GREEN, PLUS, 9 };
    struct Fields* p = &s;
    int minus = -5;
    int i;

    /* Comparisons with a negative int: the promoted type decides. */
    CHECK(minus < s.u13);
    CHECK(!(minus < s.u32));
    CHECK(minus < s.u31);
    CHECK(minus < s.uc);
    CHECK(minus < s.us);
    CHECK(minus < s.ull13);
    CHECK(minus < p->u13 && minus < p->ull13);

    /* Differences that go below zero. */
    CHECK((long long)(s.u13 - 4) == -1);
    CHECK((long long)(s.u32 - 4) == 4294967295LL);
    CHECK((long long)(s.u31 - 4) == -1);
    CHECK((long long)(s.ull13 - 4) == -1);
    CHECK((long long)(s.ull32 - 4) == 4294967295LL);
    CHECK(widen(s.u13 - 4) == -1);
    CHECK(is_negative(s.us - 10));
    CHECK((s.u13 - 4) / 2 == 0 && (s.u13 - 5) / 2 == -1);
    CHECK((s.u13 - 4) >> 1 == -1);
    CHECK(sizeof(s.u13 + 0) == sizeof(int) && sizeof(s.ull13 + 0) == sizeof(int) && sizeof(s.ll5 + 0) == sizeof(int));
    CHECK(sizeof(s.u32 + 0) == sizeof(unsigned));

    /* Signed fields keep their sign. */
    CHECK(s.ll5 == -3 && s.i7 == -3 && s.ll5 + s.i7 == -6);

    /* Enumeration fields. */
    s.colour = (enum Colour)149;
    s.sign = (enum Signed)-100;
    CHECK(s.colour == 149);
    CHECK(s.colour > 100);
    CHECK((int)s.colour - 150 == -1);
    CHECK(s.sign == -100 && s.sign < 0);
    s.colour = BLUE;
    CHECK(s.colour == BLUE && s.colour == 200);
    s.colour = (enum Colour)255;
    CHECK(s.colour == 255 && s.after == 9);

    /* Updates in place of the promoted fields keep their neighbours. */
    s.u13 = 8190;
    s.u13 += 3;
    CHECK(s.u13 == 1 && s.u32 == 3);
    s.uc = 7;
    s.uc++;
    CHECK(s.uc == 0 && s.us == 3);
    s.us = 0;
    s.us--;
    CHECK(s.us == 511 && s.uc == 0);
    s.ull13 = 5;
    s.ull13 -= 6;
    CHECK(s.ull13 == 8191 && s.ull32 == 3);
    CHECK(s.ull13 - 8192 == -1);
    for (i = 0; i < 10; i++)
        p->u31 += 0x10000000;
    CHECK(p->u31 == 0x20000003u);
    s.colour = GREEN;
    CHECK(s.colour + 0 == 1 && s.after == 9);

    /* As a choice and as an argument. */
    CHECK((minus < 0 ? s.u13 - 2 : 0) == -1);
    CHECK((long long)(minus > 0 ? p->u13 : -2) == -2);
    CHECK((long long)(minus > 0 ? s.u32 : -2) == 4294967294LL);
    CHECK((long long)(minus > 0 ? s.ull13 : -2) == -2 && (long long)(minus < 0 ? -3 : s.us) == -3);
    CHECK(sizeof(minus ? s.uc : s.ull13) == sizeof(int) && (minus ? s.colour : -1) == 1);
    CHECK((long long)(minus ? s.u13 - 2 : s.u32) == 4294967295LL);
    printf("%d %d %d %lld %d\n", s.u13 - 2, s.uc - 1, s.us, (long long)(s.ull13 - 8192), s.colour);
    printf("%d failures\n", failures);
    return 0;
}
