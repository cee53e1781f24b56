// U"" and U'' literals hold 32-bit units: sizes, values past 16 bits, joins, arrays and subscripts.
#include <stdio.h>
#include <uchar.h>
static const unsigned int g[] = U"g\U0001F600";
static unsigned int fixed[6] = U"ab";
static const unsigned int* names[] = { U"one", U"\u00e9t\u00e9" };
int main(void) {
    const unsigned int* s = U"A\u00e9\U0001F600z";
    printf("%d %d %d %d\n", (int)sizeof(U"abc"), (int)sizeof(U'x'), (int)sizeof U"\U0001F600", (int)sizeof g);
    for (int i = 0; i < 5; i++)
        printf("%x ", s[i]);
    printf("\n");
    printf("%x %x %x %x\n", U'x', U'\U0001F600', U'\xFFFFFFFF', U'\u20AC');
    printf("%d %d\n", U'\xFFFFFFFF' > 0, (int)(U'\x80000000' >> 31));
    printf("%x %x %x %d\n", g[0], g[1], g[2], (int)sizeof fixed);
    printf("%x %x %x\n", fixed[0], fixed[1], fixed[5]);
    printf("%x %x %x\n", names[0][2], names[1][0], names[1][3]);
    // Joined literals: U with U, with narrow text, narrow text with U; the result is 32-bit units.
    const unsigned int* j1 = U"ab" U"\U00010000";
    const unsigned int* j2 = U"x" "yz";
    const unsigned int* j3 = "p" U"q\U0010FFFF";
    printf("%x %x %x %x\n", j1[0], j1[1], j1[2], j1[3]);
    printf("%x %x %x %x\n", j2[0], j2[1], j2[2], j2[3]);
    printf("%x %x %x %x\n", j3[0], j3[1], j3[2], j3[3]);
    printf("%d %d %d\n", (int)sizeof(U"ab" "c"), (int)sizeof("a" U"bc"), (int)sizeof(U"\x12345678"));
    printf("%x %x %x\n", U"\x12345678"[0], U"abc"[2], U"abc"[3]);
    unsigned int local[] = U"lo\U0001F600";
    printf("%d %x %x\n", (int)sizeof local, local[2], local[3]);
    // <uchar.h> names the unit types of u"" and U"".
    const char16_t* w = u"\U0001F600";
    const char32_t* c = U"\U0001F600";
    char32_t u = U'\u00e9';
    printf("%d %d %x %x %x %x\n", (int)sizeof(char16_t), (int)sizeof(char32_t), w[0], w[1], c[0], u);
    return 0;
}
