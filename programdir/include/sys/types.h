/* System types: time_t and the file-status types come with the built-in
   header. */
#ifndef __ZK_SYS_TYPES_H
#define __ZK_SYS_TYPES_H

typedef _off_t off_t;
typedef _dev_t dev_t;
typedef _ino_t ino_t;
typedef int pid_t;
typedef unsigned short mode_t;
typedef intptr_t ssize_t;

#endif
