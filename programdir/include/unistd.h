/* The POSIX names that the C run-time provides: read, write, close, access,
   getcwd, usleep and the others come with the built-in header. */
#ifndef __ZK_UNISTD_H
#define __ZK_UNISTD_H

#define F_OK 0
#define X_OK 1
#define W_OK 2
#define R_OK 4
#define STDIN_FILENO 0
#define STDOUT_FILENO 1
#define STDERR_FILENO 2
#ifndef SEEK_SET
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif
#define getpid _getpid
#define sleep(seconds) (_sleep((seconds) * 1000UL), 0u)

#endif
