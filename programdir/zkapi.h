/* The compiler library's services for compiled programs: compile and run
   other sources, read and write files, the program directory. Each name is
   a row of the library's inner-function table, bound by its name. */
#ifndef ZK_ZKAPI_H
#define ZK_ZKAPI_H

/* Runs a C source or an image: a name with length 0, or a buffer and its length. */
int ZK_cppRun(const char* name_or_buffer, int length, int a1, void* a2);
/* Compiles a file (length 0) or a text; returns the image length and the
   image, or 0 and the messages, through *out. */
int ZK_cppCompile(char** out, const char* source, int length, unsigned flags, const char* name, _int64 code_base);
/* Reads a file into a new block (two NUL bytes behind it); the length, negative when unreadable. */
_int64 ZK_readfile(const char* name, char** out, _int64* time, int mode);
size_t ZK_writefile(const char* name, const void* data, size_t n, _int64 time);
/* The program directory, with a trailing '/'. */
const char* ZK_path(void);

#endif
