/* _Alignas and _Alignof by their short names; both short names are read by the
   compiler in C++ already. */
#ifndef __ZK_STDALIGN_H
#define __ZK_STDALIGN_H

#define alignas _Alignas
#define alignof _Alignof
#define __alignas_is_defined 1
#define __alignof_is_defined 1

#endif
