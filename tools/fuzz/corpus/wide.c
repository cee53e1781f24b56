/*
 * Prints values from wide, narrow, multi-character and joined literals, so one output line shows
 * how each was read.
 */
#include <stdio.h>
int main(void)
{
    const unsigned short* w = L"wide \u00e9 \x41";
    unsigned short c = L'\u20AC';
    const char* u8 = "\u00fc";
    int multi = 'ab';
    const char* cat = "one" " two" "\t\101\x42\n";
    unsigned short uw = L'\U0001F600' & 0xffff;
    printf("%d %d %d %d %d %s", w[5], c, (unsigned char)u8[0], multi, uw != 0, cat);
    return 0;
}
