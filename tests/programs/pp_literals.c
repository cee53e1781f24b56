/*
 * Prints integer, character and string literals in their various spellings to show the values they
 * take.
 */
#include <stdio.h>

#define W "wide"

int main()
{
    unsigned big = 0x80000000;
    int hex = 0x7FFFFFFF;
    int oct = 017;
    int multi = 'ab';
    unsigned u = 255u;
    long l = 10L;
    char c = '\x41';
    char o = '\101';
    char q = '\'';
    char n = '\n';
    printf("%u %d %d %d %u %ld\n", big, hex, oct, multi, u, l);
    printf("%d %d %d %d\n", c, o, q, n);
    printf("%s|%s|%s\n", "joined " "across"
                         " lines", "tab\there", "quote\"s\\");
    printf("%d\n", "abc"[1]);
    /* Hexadecimal, octal and decimal: 16 + 8 + 10 = 34. */
    printf("%d\n", 0x10 + 010 + 10);
    printf("%d\n", 1000000 / 1000);
    /* Written as a subtraction because 2147483648 does not fit in int. */
    printf("%d\n", -2147483647 - 1 < 0);
    return 0;
}
