/* Text statistics: splits a generated text into words, counts them in a
   chained hash table, ranks the most frequent and wraps lines. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Generates text from a fixed seed, splits it into lowercase words and counts them in a hash table
   of linked entries. main then scans all chains to keep the TOP entries in ranked order, prints
   them with the number of wrapped lines, and frees the table. The ranking holds pointers into the
   table, so the entries must outlive the printing. */
enum { BUCKETS = 256, WORD_MAX = 24, TOP = 8, WIDTH = 40 };

struct Entry {
    char word[WORD_MAX];
    int count;
    struct Entry* next;
};

/* Must be zeroed before the first add_word, since a null bucket means an empty chain. */
struct Table {
    struct Entry* bucket[BUCKETS];
    int distinct;
    int total;
};

static const char* syllables[] = { "ka", "lo", "mi", "ren", "to", "sa", "vi", "nor", "el", "qu" };

static unsigned int hash_word(const char* w)
{
    unsigned int h = 2166136261u;
    while (*w) {
        h = h ^ (unsigned char)*w++;
        h = h * 16777619u;
    }
    return h;
}

/* Searches the bucket's chain and, on a miss, pushes a new entry at its head with count 0, so the
   increment at the end serves new and known words alike. w must fit in WORD_MAX with its
   terminator. */
static void add_word(struct Table* t, const char* w)
{
    unsigned int at = hash_word(w) % BUCKETS;
    struct Entry* e = t->bucket[at];
    while (e && strcmp(e->word, w))
        e = e->next;
    if (!e) {
        e = (struct Entry*)malloc(sizeof(struct Entry));
        strcpy(e->word, w);
        e->count = 0;
        e->next = t->bucket[at];
        t->bucket[at] = e;
        t->distinct++;
    }
    e->count++;
    t->total++;
}

static int make_text(char* out, int words, unsigned int seed)
{
    int len = 0, i, k;
    for (i = 0; i < words; i++) {
        int parts = 1 + (int)(seed % 3);
        for (k = 0; k < parts; k++) {
            const char* s;
            seed = seed * 1664525u + 1013904223u;
            s = syllables[(seed >> 16) % 10];
            while (*s)
                out[len++] = *s++;
        }
        /* Advances the seed once more, so the separator and the next word's syllable count come
           from a fresh value. */
        seed = seed * 1664525u + 1013904223u;
        out[len++] = (seed >> 20) % 9 == 0 ? '.' : ' ';
    }
    out[len] = 0;
    return len;
}

static void split(struct Table* t, const char* text)
{
    char word[WORD_MAX];
    int n = 0;
    for (;; text++) {
        char c = *text;
        if (c >= 'a' && c <= 'z') {
            /* Letters past the 23rd are dropped, leaving room for the terminator and meeting
               add_word's limit. */
            if (n < WORD_MAX - 1)
                word[n++] = c;
        } else {
            /* Runs for the terminating zero too, so a word that ends the text is added before the
               loop breaks. */
            if (n) {
                word[n] = 0;
                add_word(t, word);
                n = 0;
            }
            if (!c)
                break;
        }
    }
}

static int wrap(const char* text, int width)
{
    int lines = 0, col = 0;
    const char* word = text;
    while (*word) {
        const char* end = word;
        int len;
        while (*end && *end != ' ' && *end != '.')
            end++;
        len = (int)(end - word);
        /* The 1 is the space before the word: at col 35 with width 40, a 5-letter word needs 41
           and starts a new line. With col 0 the test is skipped, so an overlong word gets its own
           line. */
        if (col && col + 1 + len > width) {
            lines++;
            col = 0;
        }
        col += (col ? 1 : 0) + len;
        /* Steps over the separator but stays on the terminator, which ends the loop. */
        word = *end ? end + 1 : end;
    }
    return lines + (col ? 1 : 0);
}

int main(int argc, char** argv)
{
    int words = argc > 1 ? atoi(argv[1]) : 400;
    char* text = (char*)malloc((size_t)words * 8 + 1);
    struct Table table;
    struct Entry* top[TOP];
    int i, k, filled = 0;
    memset(&table, 0, sizeof table);
    make_text(text, words, 7u);
    split(&table, text);
    for (i = 0; i < BUCKETS; i++) {
        struct Entry* e;
        for (e = table.bucket[i]; e; e = e->next) {
            /* Insertion starts at the next unused slot, or at TOP, one past the end, when the
               ranking is full; then the entry enters only by beating the last one, which drops
               out. Equal counts rank alphabetically, so chain order does not affect the result. */
            int at = filled < TOP ? filled++ : TOP;
            while (at > 0 && (top[at - 1]->count < e->count ||
                              (top[at - 1]->count == e->count && strcmp(top[at - 1]->word, e->word) > 0))) {
                if (at < TOP)
                    top[at] = top[at - 1];
                at--;
            }
            if (at < TOP)
                top[at] = e;
        }
    }
    printf("words %d distinct %d lines %d\n", table.total, table.distinct, wrap(text, WIDTH));
    for (k = 0; k < filled; k++)
        printf("%2d %-12s %d\n", k + 1, top[k]->word, top[k]->count);
    for (i = 0; i < BUCKETS; i++) {
        struct Entry* e = table.bucket[i];
        while (e) {
            /* Read before the free, as the entry's link is gone afterwards. */
            struct Entry* next = e->next;
            free(e);
            e = next;
        }
    }
    free(text);
    return 0;
}
