/* Times: time_t is 64 bits; the functions and struct tm come with the
   built-in header. */
#ifndef __ZK_TIME_H
#define __ZK_TIME_H

#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif
#define CLOCKS_PER_SEC 1000
#define CLK_TCK CLOCKS_PER_SEC

#endif
