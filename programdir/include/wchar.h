/* Wide characters of 16 bits: the functions come with the built-in header. */
#ifndef __ZK_WCHAR_H
#define __ZK_WCHAR_H

#ifndef NULL
#define NULL ((void*)0)
#endif
#define WEOF 0xffff
#ifndef WCHAR_MIN
#define WCHAR_MIN 0
#define WCHAR_MAX 0xffff
#endif

#endif
