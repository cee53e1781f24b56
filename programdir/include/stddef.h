/* Common definitions. size_t is a typedef of the prelude; wchar_t is a keyword. */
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
/* The type of the strictest alignment, laid out as gcc lays it out for each target. */
#ifdef _WIN64
typedef struct { _int64 __zk_align_ll; long double __zk_align_ld __attribute__((aligned(16))); } max_align_t;
#else
typedef struct { _int64 __zk_align_ll; long double __zk_align_ld; double __zk_align_pad; } max_align_t;
#endif
#define offsetof(type, member) ((size_t)&((type*)0)->member)

#endif
