/* The string and memory functions of <string.h>, on blocks from malloc. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Runs the string functions over two heap buffers, where most steps build on the text the previous
   one left. Positions are checked as offsets from the buffer start, and edited text is printed. */
static void check(int ok, const char* what, int line)
{
    if (!ok)
        printf("FAIL line %d: %s\n", line, what);
}
#define CHECK(e) check((e) != 0, #e, __LINE__)

int main(void)
{
    char* a = malloc(64);
    char* b = malloc(64);
    strcpy(a, "hello");
    CHECK(strlen(a) == 5);
    CHECK(strcmp(a, "hello") == 0);
    CHECK(strcmp(a, "help") < 0);
    CHECK(strcmp("b", "a") > 0);
    CHECK(strncmp(a, "help", 3) == 0);
    CHECK(strncmp(a, "help", 4) != 0);
    strcat(a, ", world");
    printf("[%s] %d\n", a, (int)strlen(a));
    /* In "hello, world" the letter o stands at 4 and 8, and the terminator at 12. */
    CHECK(strchr(a, 'o') == a + 4);
    CHECK(strrchr(a, 'o') == a + 8);
    CHECK(strchr(a, 'z') == NULL);
    CHECK(strchr(a, 0) == a + 12);
    CHECK(strstr(a, "world") == a + 7);
    CHECK(strstr(a, "worlds") == NULL);
    CHECK(strstr(a, "") == a);
    CHECK(strspn(a, "hel") == 4);
    CHECK(strcspn(a, " ,") == 5);
    CHECK(strpbrk(a, "wr") == a + 7);

    memset(b, 'x', 10);
    b[10] = 0;
    printf("[%s]\n", b);
    /* Pads with zeros up to ten bytes, wiping out the remaining x's. */
    strncpy(b, "abc", 10);
    printf("[%s]\n", b);
    CHECK(memcmp(b, "abc", 4) == 0);
    memcpy(b, "0123456789", 11);
    /* Source and destination overlap, so memcpy would not do: the text becomes "0101234789", then
       "1234734789" after the second move. */
    memmove(b + 2, b, 5);
    printf("[%s]\n", b);
    memmove(b, b + 3, 5);
    printf("[%s]\n", b);
    CHECK(memchr(b, '9', 10) == b + 9);
    CHECK(memchr(b, '9', 9) == NULL);
    CHECK(memcmp("abc", "abd", 3) < 0);
    CHECK(memcmp("abd", "abc", 3) > 0);
    /* Bytes compare as unsigned, so 0xff is above 1 even where char is signed. */
    CHECK(memcmp("\xff", "\x01", 1) > 0);

    strcpy(b, "a,b;;c");
    /* strtok writes terminators into b, and NULL resumes there; the adjacent semicolons yield no
       empty token. */
    char* t = strtok(b, ",;");
    while (t) {
        printf("<%s>", t);
        t = strtok(NULL, ",;");
    }
    printf("\n");

    char* d = strdup("copy");
    CHECK(strcmp(d, "copy") == 0);
    CHECK(d != NULL);
    free(d);
    CHECK(stricmp("ABC", "abc") == 0);
    CHECK(strnicmp("ABCx", "abcy", 3) == 0);
    strcpy(b, "MiXeD");
    printf("%s ", strlwr(b));
    printf("%s\n", strupr(b));
    strcpy(b, "abc");
    strncat(b, "defgh", 2);
    printf("%s\n", b);
    CHECK(strcoll("a", "b") < 0);
    printf("%s\n", strerror(2));
    free(a);
    free(b);
    printf("done\n");
    return 0;
}
