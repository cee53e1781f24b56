/* Wide characters of 16 bits: the functions come with the built-in header. */
#ifndef __ZK_WCHAR_H
#define __ZK_WCHAR_H

#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif
#define WEOF 0xffff
#ifndef WCHAR_MIN
#define WCHAR_MIN 0
#define WCHAR_MAX 0xffff
#endif

#define wcstoll _wcstoi64
#define wcstoull _wcstoui64
#define wcstof(s, end) ((float)wcstod((s), (end)))
#define wcstold wcstod
/* A conversion state is one int; 0 is the initial state. */
#define mbsinit(state) ((state) == 0 || *(const mbstate_t*)(state) == 0)

#endif
