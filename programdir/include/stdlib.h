/* General services. The functions come with the built-in header; what no
   row of the library provides is written here. */
#ifndef __ZK_STDLIB_H
#define __ZK_STDLIB_H

#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif
#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
#define RAND_MAX 0x7fff
#define MB_CUR_MAX 2
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

#define _atoi64(s) atoll(s)
#define _itoa itoa
#define _i64toa lltoa
#define _ui64toa ulltoa

/* The C run-time's atol: a value past long's range keeps its low 32 bits. */
static long atol(const char* s)
{
    return (long)atoll(s);
}

/* Without a buffer -1, as the C run-time answers. */
static int wctomb(char* out, wchar_t c)
{
    return out ? (int)wcrtomb(out, c, 0) : -1;
}

_Noreturn static void _Exit(int code)
{
    _exit(code);
}

static div_t div(int numerator, int denominator)
{
    div_t r;
    r.quot = numerator / denominator;
    r.rem = numerator % denominator;
    return r;
}

#endif
