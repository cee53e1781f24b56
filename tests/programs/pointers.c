/*
 * Walks, reverses and swaps data through pointers, printing what each step left in the buffer or
 * variables.
 */
#include <stdio.h>
#include <string.h>
#include <stdlib.h>

int length(char* s)
{
    char* p = s;
    while (*p)
        p++;
    return p - s;
}

void reverse(char* s)
{
    char* e = s + strlen(s) - 1;
    /* Stops once the ends meet, so the middle character of an odd length stays put. */
    while (s < e) {
        char t = *s;
        *s = *e;
        *e = t;
        s++;
        e--;
    }
}

void swap(int* a, int* b)
{
    int t = *a;
    *a = *b;
    *b = t;
}

int main()
{
    char* buf = malloc(32);
    int x = 1;
    int y = 2;
    strcpy(buf, "pointer");
    printf("%d %d\n", length(buf), length("abc"));
    reverse(buf);
    printf("%s\n", buf);
    swap(&x, &y);
    printf("%d %d\n", x, y);
    int* p = &x;
    *p = 40;
    /* p points at x, so this is 40 + 40 / 20 = 42. */
    printf("%d\n", x + *p / 20);
    char* q = buf + 2;
    printf("%c %c %d\n", *q, q[1], q - buf);
    return 0;
}
