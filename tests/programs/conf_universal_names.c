/* Universal character names in narrow and wide string and character
   literals: UTF-8 bytes in a narrow literal, UTF-16 units in a wide one. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>

static void bytes(const char* s)
{
    for (size_t i = 0; i < strlen(s); i++)
        printf("%02X ", (unsigned char)s[i]);
    printf("(%u)\n", (unsigned)strlen(s));
}

static void units(const wchar_t* w)
{
    size_t n = 0;
    for (; w[n]; n++)
        printf("%04X ", (unsigned)w[n]);
    printf("(%u)\n", (unsigned)n);
}

int main(void)
{
    bytes("\u010d|\u00e9|");
    bytes("\u00a0\u00a9\u07ff\u0800\u20ac\uffff\u0024\u0040\u0060");
    bytes("\U0001F600\U00010000\U0010FFFF");
    bytes("a\u00e9" "b" "\U000000E9c");
    bytes("\x41\101\u00C0");
    units(L"\u010d|\u00e9|");
    units(L"\U0001F600\U00010000\U0010FFFF\u20ac");
    units(L"x\u00e9" L"y" "\u00C0");
    printf("%X %X %X %X\n", (unsigned)L'\u010d', (unsigned)L'\u00e9', (unsigned)L'\uFFFF', (unsigned)L'\U000020AC');
    char s[] = "\u00e9t\u00e9";
    printf("%u %02X\n", (unsigned)sizeof s, (unsigned char)s[0]);
    wchar_t w[] = L"\U0001F600!";
    printf("%u\n", (unsigned)(sizeof w / sizeof w[0]));
    return 0;
}
