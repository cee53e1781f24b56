/* utime: struct utimbuf and the functions come with the built-in header. */
#ifndef __ZK_SYS_UTIME_H
#define __ZK_SYS_UTIME_H

#define _utimbuf utimbuf
#define _utime utime

#endif
