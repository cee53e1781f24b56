/* ftime: struct timeb and the function come with the built-in header. */
#ifndef __ZK_SYS_TIMEB_H
#define __ZK_SYS_TIMEB_H

#define _timeb timeb
#define _ftime ftime

#endif
