/* The string helpers of POSIX and the BSDs that string.h declares from the
   library's further table: strndup, stpcpy, strlcpy and strlcat. (Built by
   another compiler, the program brings its own copies of them.) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef ZKC
/* Exercises bounded copying and appending, printing both the resulting text and the returned
   length. Without ZKC defined, the my_ functions stand in through macros, so main's calls read the
   same in either build. The append builds on the bounded copy, and main reuses one 16-byte buffer,
   so each step depends on what the previous one left there. */
static char* my_strndup(const char* s, size_t n)
{
    size_t len = 0;
    /* The bound is tested before the character, so a source without a terminator is not read past
       n. */
    while (len < n && s[len])
        len++;
    char* copy = malloc(len + 1);
    memcpy(copy, s, len);
    copy[len] = 0;
    return copy;
}
static char* my_stpcpy(char* to, const char* from)
{
    size_t len = strlen(from);
    memcpy(to, from, len + 1);
    return to + len;
}
static size_t my_strlcpy(char* to, const char* from, size_t size)
{
    size_t len = strlen(from);
    if (size > 0) {
        /* Room is kept for the terminator: size 6 with "hello world" copies 5 characters, yet 11
           is returned, which tells the caller of the cut. */
        size_t n = len < size - 1 ? len : size - 1;
        memcpy(to, from, n);
        to[n] = 0;
    }
    return len;
}
static size_t my_strlcat(char* to, const char* from, size_t size)
{
    size_t used = 0;
    while (used < size && to[used])
        used++;
    /* No terminator lies within size, so nothing is written. */
    if (used == size)
        return size + strlen(from);
    return used + my_strlcpy(to + used, from, size - used);
}
#define strndup my_strndup
#define stpcpy my_stpcpy
#define strlcpy my_strlcpy
#define strlcat my_strlcat
#endif

int main(void)
{
    char* d = strndup("abcdef", 3);
    char* whole = strndup("ab", 10);
    printf("[%s] [%s]\n", d, whole);
    free(d);
    free(whole);
    char buf[16];
    char* end = stpcpy(buf, "one");
    end = stpcpy(end, "-two");
    printf("[%s] %d\n", buf, (int)(end - buf));
    printf("%d [%s]\n", (int)strlcpy(buf, "hello world", 6), buf);
    printf("%d [%s]\n", (int)strlcpy(buf, "", sizeof buf), buf);
    printf("%d\n", (int)strlcpy(buf, "untouched", 0));
    strlcpy(buf, "ab", sizeof buf);
    printf("%d [%s]\n", (int)strlcat(buf, "cdef", sizeof buf), buf);
    printf("%d [%s]\n", (int)strlcat(buf, "0123456789xyz", sizeof buf), buf);
    /* The first 4 bytes hold no terminator, so the result is 4 + 4 = 8. */
    printf("%d\n", (int)strlcat(buf, "more", 4));
    return 0;
}
