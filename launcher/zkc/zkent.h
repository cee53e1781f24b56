/* The library's entries the driver calls beside those of zkapi.h: the
   banner, the image classifier, and the HTML and JavaScript engine's load
   and free. */
#ifndef ZKC_ZKENT_H
#define ZKC_ZKENT_H

const char* ZK_author(void);
int ZK_compile_get_exeInfo(const char* image, int length);
void* ZK_htmlLoad(intptr_t name, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6, intptr_t mode,
                  intptr_t a8, intptr_t a9);
intptr_t ZK_htmlFree(void* object, intptr_t a2, intptr_t a3);
int ZK_tidyPath(char* path);

#endif
