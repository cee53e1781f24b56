/* Common definitions. size_t is predefined; wchar_t is a keyword. */
#ifndef __ZK_STDDEF_H
#define __ZK_STDDEF_H

#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif
typedef intptr_t ptrdiff_t;
typedef double max_align_t;
#define offsetof(type, member) ((size_t)&((type*)0)->member)

#endif
