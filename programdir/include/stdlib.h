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

#define atol(s) strtol((s), 0, 10)
#define _atoi64(s) atoll(s)
#define _Exit(code) _exit(code)
#define _itoa itoa
#define _i64toa lltoa
#define _ui64toa ulltoa
#define wctomb(out, c) ((int)wcrtomb((out), (c), 0))

static div_t div(int numerator, int denominator)
{
    div_t r;
    r.quot = numerator / denominator;
    r.rem = numerator % denominator;
    return r;
}

#endif
