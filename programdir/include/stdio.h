/* Standard input and output. The functions and FILE come with the built-in
   header; the streams are msvcrt's, reached through the library. */
#ifndef __ZK_STDIO_H
#define __ZK_STDIO_H

#ifndef NULL
#ifdef __cplusplus
#define NULL 0
#else
#define NULL ((void*)0)
#endif
#endif
#define EOF (-1)
#define BUFSIZ 512
#define FILENAME_MAX 260
#define FOPEN_MAX 20
#define TMP_MAX 32767
#define L_tmpnam 14
#define P_tmpdir "\\"
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#define _IOFBF 0x0000
#define _IOLBF 0x0040
#define _IONBF 0x0004
#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40

#define stdin (ZK_stdin())
#define stdout (ZK_stdout())
#define stderr (ZK_stderr())

#define _snprintf snprintf
#define popen _popen
#define pclose _pclose
#define fseeko(stream, offset, origin) _fseeki64((stream), (offset), (origin))
#define ftello(stream) _ftelli64(stream)

#endif
