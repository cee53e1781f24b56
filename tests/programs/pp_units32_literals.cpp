// U literals through the preprocessor: raw text, macro arguments and joins, # operands, #if values.
#include <stdio.h>
#define STR(x) #x
#define CAT(a, b) a b
int main() {
    const char32_t* r = UR"(a\b)";
    const char32_t* m = CAT(U"x", "y");
    const char32_t* e = U"";
    printf("%x %x %x %x %d\n", r[0], r[1], r[2], r[3], (int)sizeof(UR"(ab)"));
    printf("%x %x %x %x %s\n", m[0], m[1], m[2], e[0], STR(U"q"));
#if U'\xFFFFFFFF' > 0 && U'\U0001F600' == 0x1F600
    printf("U in #if: unsigned, 32 bits\n");
#endif
#if u'\u20AC' == 0x20AC && U'a' == 'a'
    printf("u in #if\n");
#endif
    return 0;
}
