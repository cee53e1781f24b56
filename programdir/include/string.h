/* Strings and memory blocks: the functions come with the built-in header. */
#ifndef __ZK_STRING_H
#define __ZK_STRING_H

#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif

/* String helpers of POSIX and the BSDs, rows of the library's further
   table (zkfunc.cpp). */
char* strndup(const char* s, size_t n);
char* stpcpy(char* to, const char* from);
size_t strlcpy(char* to, const char* from, size_t size);
size_t strlcat(char* to, const char* from, size_t size);

/* Collation is by byte value, so the transformed text is the text itself. */
static size_t strxfrm(char* to, const char* from, size_t n)
{
    size_t length = strlen(from);
    if (length < n)
        memcpy(to, from, length + 1);
    return length;
}

#define strcasecmp stricmp
#define strncasecmp strnicmp

#endif
