/* General services. atoi, abs, rand, srand, exit and free come with the
   built-in header. */
#ifndef ZK_STDLIB_H
#define ZK_STDLIB_H

#ifndef NULL
#define NULL ((void*)0)
#endif
#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
#define RAND_MAX 0x7fff

void* malloc(size_t n);
void* calloc(size_t count, size_t size);
void* realloc(void* block, size_t n);

#endif
