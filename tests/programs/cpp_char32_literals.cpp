// char16_t and char32_t hold the units of u"" and U"": arrays, pointers, deduced types, templates.
#include <stdio.h>
template <class T> int unit_size(const T*) { return (int)sizeof(T); }
// N includes the terminating zero: U"abc" gives 4, and u"\U0001F600" gives 3 because that
// character takes two UTF-16 units.
template <class T, int N> int count(const T (&)[N]) { return N; }
static const char32_t greeting[] = U"h\u00e9\U0001F600";
struct Glyph { char32_t code; char16_t half; };
static Glyph glyphs[] = { { U'a', u'b' }, { U'\U0001F600', u'\u20AC' } };
static unsigned sum(const char32_t* s) {
    unsigned t = 0;
    while (*s)
        t += *s++;
    return t;
}
int main() {
    auto c = U'\U0010FFFF';
    auto h = u'x';
    const char32_t* s = U"wide\U0001F600";
    const char16_t* w = u"wide\U0001F600";
    printf("%d %d %d %d\n", (int)sizeof c, (int)sizeof h, (int)sizeof(char32_t), (int)sizeof(char16_t));
    printf("%x %x %d %d\n", (unsigned)c, (unsigned)h, unit_size(s), unit_size(w));
    printf("%d %d %d\n", count(greeting), count(U"abc"), count(u"\U0001F600"));
    // After the four letters, s[4] is the whole character 1f600 and s[5] the terminator, while
    // w[4] and w[5] are the surrogates d83d and de00.
    printf("%x %x %x %x\n", s[4], s[5], w[4], w[5]);
    printf("%x %x %x\n", greeting[0], greeting[1], greeting[2]);
    printf("%x %x %x %x\n", glyphs[0].code, glyphs[0].half, glyphs[1].code, glyphs[1].half);
    // Adjacent literals join into one string, so the sum is 0x10000 + 0x20000 + 1 = 0x30001.
    printf("%x\n", sum(U"\x10000\x20000" U"\x1"));
    // The two letters and their terminator fill three elements; local[3] is zeroed by the
    // initialisation.
    char32_t local[4] = U"ab";
    char32_t copy[] = { U'q', U'\U0001F601', 0 };
    printf("%x %x %x %x %d\n", local[0], local[1], local[3], copy[1], (int)sizeof copy);
    // char32_t is unsigned, so the all-ones value compares greater than zero and prints 1.
    decltype(U'x') d = 0xFFFFFFFFu;
    printf("%d %d\n", (int)sizeof d, d > 0);
    return 0;
}
