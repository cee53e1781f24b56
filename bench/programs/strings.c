/* String processing: build lines of words, count words, reverse, compare
   and hash them. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Counts a word at each step from a space to a non-space, so runs of spaces add nothing. main
   builds each line from eight generated words, counts them, reverses the line in place, compares
   it with the previous reversed line and folds it into a running hash. */
static int count_words(const char* s)
{
    int words = 0, in = 0;
    for (; *s; s++) {
        if (*s == ' ')
            in = 0;
        else if (!in) {
            in = 1;
            words++;
        }
    }
    return words;
}

static void reverse(char* s)
{
    /* An empty string gives j = -1, so the loop does not run. */
    int i = 0, j = (int)strlen(s) - 1;
    while (i < j) {
        char t = s[i];
        s[i] = s[j];
        s[j] = t;
        i++;
        j--;
    }
}

int main(int argc, char** argv)
{
    int n = argc > 1 ? atoi(argv[1]) : 500;
    char line[256];
    char prev[256];
    unsigned int hash = 5381;
    long long words = 0;
    int less = 0, r, k;
    prev[0] = 0;
    for (r = 0; r < n; r++) {
        line[0] = 0;
        for (k = 0; k < 8; k++) {
            char word[16];
            /* Lengths run from 3 to 11, so word has room for the terminator, and eight words with
               their spaces take at most 96 characters of line. */
            int len = 3 + (r * 7 + k * 3) % 9, c;
            for (c = 0; c < len; c++)
                word[c] = (char)('a' + (r + k * 5 + c * 11) % 26);
            word[len] = 0;
            strcat(line, word);
            strcat(line, " ");
        }
        words += count_words(line);
        reverse(line);
        if (strcmp(line, prev) < 0)
            less++;
        /* Kept for the next round's comparison; prev starts empty, so the first line never counts
           as less. */
        strcpy(prev, line);
        for (k = 0; line[k]; k++)
            hash = hash * 33u + (unsigned char)line[k];
    }
    printf("strings %d: words %lld less %d hash %u\n", n, words, less, hash);
    return 0;
}
