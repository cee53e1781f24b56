/* Variable argument lists. Every argument of a variadic call lies in its own
   slot: 8 bytes in the 64-bit build (a value wider than 8 bytes, or of a size
   that is no power of two, is passed by its address), a multiple of 4 bytes
   in the 32-bit build. The register arguments of a variadic function are
   stored beside the others on entry, so the slots follow one another. */
#ifndef __ZK_STDARG_H
#define __ZK_STDARG_H

#if defined(_WIN64)
#define __zk_va_by_address(t) (sizeof(t) > 8 || (sizeof(t) & (sizeof(t) - 1)) != 0)
#define va_start(ap, last) ((void)((ap) = (char*)&(last) + 8))
#define va_arg(ap, t) \
    (*(__zk_va_by_address(t) ? *(t**)(((ap) += 8) - 8) : (t*)(((ap) += 8) - 8)))
#else
#define __zk_va_slot(t) ((sizeof(t) + 3) & ~(size_t)3)
#define va_start(ap, last) ((void)((ap) = (char*)&(last) + __zk_va_slot(last)))
#define va_arg(ap, t) (*(t*)(((ap) += __zk_va_slot(t)) - __zk_va_slot(t)))
#endif
#define va_end(ap) ((void)((ap) = (char*)0))
#define va_copy(to, from) ((void)((to) = (from)))
#define __va_copy(to, from) va_copy(to, from)

#endif
