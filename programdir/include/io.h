/* Low-level input and output: the functions come with the built-in header;
   the flags of _open are in <fcntl.h>, the modes in <sys/stat.h>. */
#ifndef __ZK_IO_H
#define __ZK_IO_H

#define F_OK 0
#define X_OK 1
#define W_OK 2
#define R_OK 4

#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

#define _LK_UNLCK 0
#define _LK_LOCK 1
#define _LK_NBLCK 2
#define _LK_RLCK 3
#define _LK_NBRLCK 4

#define _eof eof

#endif
