/* Switches as state machines and in recursion; bodies that end in an endless
   loop or in a switch whose every path returns. */
#include <stdio.h>

/* A small tokenizer state machine over a string. */
int count_words(const char* s)
{
    int state = 0, words = 0;
    for (;; s++) {
        char c = *s;
        switch (state) {
        case 0:
            switch (c) {
            case 0: return words;
            case ' ': case '\t': case '\n': break;
            default: state = 1; words++;
            }
            break;
        case 1:
            switch (c) {
            case 0: return words;
            case ' ': case '\t': case '\n': state = 0; break;
            }
            break;
        }
    }
}
int ack(int m, int n)
{
    switch (m) {
    case 0: return n + 1;
    default:
        switch (n) {
        case 0: return ack(m - 1, 1);
        default: return ack(m - 1, ack(m, n - 1));
        }
    }
}
int main()
{
    printf("%d %d %d\n", count_words("  hello  big\tworld\n x"), count_words(""), count_words("one"));
    printf("%d %d\n", ack(2, 3), ack(3, 3));
    return 0;
}
