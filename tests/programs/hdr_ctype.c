/* The character classes of <ctype.h> over the ASCII range, and case mapping. */
#include <ctype.h>
#include <stdio.h>

/* Packs the answers of the class functions for each code into one bit mask, so a single wrong
   class changes the printed table. Case mapping and out-of-range arguments follow. */
int main(void)
{
    int c;
    for (c = 0; c < 128; c++) {
        int bits = 0;
        if (isalpha(c)) bits |= 1;
        if (isdigit(c)) bits |= 2;
        if (isalnum(c)) bits |= 4;
        if (isspace(c)) bits |= 8;
        if (isupper(c)) bits |= 16;
        if (islower(c)) bits |= 32;
        if (ispunct(c)) bits |= 64;
        if (isprint(c)) bits |= 128;
        if (isgraph(c)) bits |= 256;
        if (iscntrl(c)) bits |= 512;
        if (isxdigit(c)) bits |= 1024;
        if (isblank(c)) bits |= 2048;
        /* 'A' gives 1+4+16+128+256+1024 = 1429, printed as 595; every sixteenth mask ends a row. */
        printf("%x%c", bits, c % 16 == 15 ? '\n' : ' ');
    }
    /* The range also crosses the six characters between 'Z' and 'a', which must come out
       unchanged. */
    for (c = 'A'; c <= 'z'; c++)
        printf("%c", tolower(c));
    printf("\n");
    for (c = 'A'; c <= 'z'; c++)
        printf("%c", toupper(c));
    printf("\n");
    printf("%d %d %d %d\n", tolower(-1), toupper(-1), tolower('5'), toupper(200));
    printf("%d %d %d\n", isalpha(-1) != 0, isascii(200) != 0, toascii(200));
    return 0;
}
