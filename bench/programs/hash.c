/* Open-addressing hash table of integer keys: inserts, then lookups of
   present and absent keys. */
#include <stdio.h>
#include <stdlib.h>

/* Fills an open-addressing table with n generated keys, then looks up 2n keys, of which the first
   half were inserted. mix spreads a key's high bits into the low ones, which matters because the
   slot is chosen by masking off all but the low bits. A zero key marks an empty slot. */
static unsigned int mix(unsigned int k)
{
    k = k ^ (k >> 16);
    k = k * 0x45d9f3bu;
    k = k ^ (k >> 16);
    return k;
}

int main(int argc, char** argv)
{
    int n = argc > 1 ? atoi(argv[1]) : 2000;
    int size = 1;
    unsigned int* keys;
    int* values;
    int i, found = 0, probes = 0;
    long long total = 0;
    /* A power of two makes size - 1 a valid mask, and at least 2n slots keep half of them empty,
       so probing ends. For n = 2000 the size is 4096. */
    while (size < n * 2)
        size = size * 2;
    keys = (unsigned int*)calloc(size, sizeof(unsigned int));
    values = (int*)calloc(size, sizeof(int));
    for (i = 0; i < n; i++) {
        unsigned int key = (unsigned int)i * 2654435761u + 1u;
        unsigned int at = mix(key) & (unsigned int)(size - 1);
        /* Linear probing, wrapping from the last slot to 0. */
        while (keys[at] != 0 && keys[at] != key)
            at = (at + 1) & (unsigned int)(size - 1);
        keys[at] = key;
        values[at] = i;
    }
    /* The multiplier is odd, so different i give different keys modulo 2^32, and the second half
       misses. */
    for (i = 0; i < 2 * n; i++) {
        unsigned int key = (unsigned int)i * 2654435761u + 1u;
        unsigned int at = mix(key) & (unsigned int)(size - 1);
        /* An empty slot proves absence, since insertion would have used it. */
        while (keys[at] != 0) {
            probes++;
            if (keys[at] == key) {
                found++;
                total += values[at];
                break;
            }
            at = (at + 1) & (unsigned int)(size - 1);
        }
    }
    printf("hash %d: found %d total %lld probes %d\n", n, found, total, probes);
    free(keys);
    free(values);
    return 0;
}
