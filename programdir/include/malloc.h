/* Heap services of the C run-time: the functions come with the built-in
   header. */
#ifndef __ZK_MALLOC_H
#define __ZK_MALLOC_H

#define _HEAPEMPTY (-1)
#define _HEAPOK (-2)
#define _HEAPBADBEGIN (-3)
#define _HEAPBADNODE (-4)
#define _HEAPEND (-5)
#define _HEAPBADPTR (-6)
#define _FREEENTRY 0
#define _USEDENTRY 1

/* Stack-like blocks of the calling function, released when it returns. */
void* _alloca(size_t size);
#define alloca _alloca

#endif
