/*
 * Prints buffers after short, padded and exactly full strncpy copies, with '#' marking bytes left
 * untouched.
 */
#include <stdio.h>
#include <string.h>

/* strncpy fills fixed-width fields: padded with zeros, unterminated when full. */
int main(void)
{
    char field[8];
    memset(field, '#', sizeof field);
    strncpy(field, "abcdef", 3);
    printf("%c%c%c%c\n", field[0], field[1], field[2], field[3]);
    memset(field, '#', sizeof field);
    strncpy(field, "ab", 6);
    for (int i = 0; i < 8; i++)
        printf("%d ", field[i] == '#' ? -1 : field[i]);
    printf("\n");
    char name[4];
    strncpy(name, "abcd", sizeof name);
    /* The precision stops printf after four characters, as name has no terminator. */
    printf("%.4s\n", name);
    return 0;
}
