/* Memory blocks: malloc, calloc's zeroes, realloc keeping the contents as
   it grows and shrinks, free of NULL; and the environment. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Prints a line only when a condition is false, so the normal output stays short. Main fills
   blocks with values computed from the index, then recomputes them after resizing or further
   allocation, which exposes lost or overlapping contents without a second copy. */
static void check(int ok, const char* what, int line)
{
    if (!ok)
        printf("FAIL line %d: %s\n", line, what);
}
#define CHECK(e) check((e) != 0, #e, __LINE__)

int main(void)
{
    int i;
    int* p = malloc(100 * sizeof(int));
    CHECK(p != NULL);
    for (i = 0; i < 100; i++)
        p[i] = i * i;
    /* The block may move, so the old pointer is replaced and the first 100 values are compared
       again. */
    p = realloc(p, 10000 * sizeof(int));
    CHECK(p != NULL);
    int ok = 1;
    for (i = 0; i < 100; i++)
        ok = ok && p[i] == i * i;
    CHECK(ok);
    p = realloc(p, 10 * sizeof(int));
    /* Index 9 is the last element kept after shrinking, and 9 * 9 = 81. */
    CHECK(p[9] == 81);
    free(p);
    free(NULL);

    unsigned char* z = calloc(50, 4);
    CHECK(z != NULL);
    ok = 1;
    /* 50 elements of 4 bytes make 200 bytes. */
    for (i = 0; i < 200; i++)
        ok = ok && z[i] == 0;
    CHECK(ok);
    free(z);
    char* r = realloc(NULL, 16);
    CHECK(r != NULL);
    strcpy(r, "fresh");
    printf("%s\n", r);
    free(r);

    /* Many blocks at once, freed in another order. */
    char* blocks[64];
    for (i = 0; i < 64; i++) {
        /* Sizes run from 1 to 442 bytes, so i * 7 is the last byte of block i. */
        blocks[i] = malloc(i * 7 + 1);
        memset(blocks[i], 'a' + i % 26, i * 7 + 1);
    }
    ok = 1;
    for (i = 0; i < 64; i++)
        ok = ok && blocks[i][i * 7] == 'a' + i % 26;
    CHECK(ok);
    /* Freeing the even blocks first leaves gaps between blocks still in use. */
    for (i = 0; i < 64; i += 2)
        free(blocks[i]);
    for (i = 1; i < 64; i += 2)
        free(blocks[i]);

    CHECK(getenv("HDR_SURELY_NOT_SET_123") == NULL);
    CHECK(putenv("HDR_TEST_VALUE=forty two") == 0);
    char* v = getenv("HDR_TEST_VALUE");
    printf("%s\n", v ? v : "(none)");
    CHECK(getenv("PATH") != NULL);
    printf("done\n");
    return 0;
}
