/* Strings and memory blocks. strlen, strcmp, strcpy, strcat, strchr and
   strstr come with the built-in header. */
#ifndef ZK_STRING_H
#define ZK_STRING_H

#ifndef NULL
#define NULL ((void*)0)
#endif

int strncmp(const char* a, const char* b, size_t n);
char* strncpy(char* to, const char* from, size_t n);
void* memcpy(void* to, const void* from, size_t n);
void* memmove(void* to, const void* from, size_t n);
void* memset(void* block, int c, size_t n);
int memcmp(const void* a, const void* b, size_t n);

#endif
