/* Locales: setlocale and localeconv come with the built-in header. */
#ifndef __ZK_LOCALE_H
#define __ZK_LOCALE_H

#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif
#define LC_ALL 0
#define LC_COLLATE 1
#define LC_CTYPE 2
#define LC_MONETARY 3
#define LC_NUMERIC 4
#define LC_TIME 5

#endif
