/* Constants the command-line driver shares with the compiler library: the
   compile flags of ZK_cppCompile, its code base value and the CPU codes. */
#ifndef ZKC_ZKDEF_H
#define ZKC_ZKDEF_H

#define ZK_FLAG_CPU_MASK 0xFF
#define ZK_FLAG_TEST 0x08000000u      /* a test build: run mode 1 */
#define ZK_FLAG_MODULE 0x10000000u    /* a module image (.exp) */
#define ZK_FLAG_LOUD 0x40000000u      /* the compile prints its summary */
#define ZK_FLAG_KEPT_BITS 0xF8000000u /* bits 27 to 31 */
#define ZK_CODE_BASE_DEFAULT (-2)
#define ZK_CPU_ARM 5

/* What ZK_compile_get_exeInfo says of an image, or of a file by name: the
   first three and the last two are images this system wrote. */
#define ZK_EXE_PROGRAM 0
#define ZK_EXE_MODULE 1
#define ZK_EXE_LIBRARY 2
#define ZK_EXE_CHANGED 7
#define ZK_EXE_OTHER_VERSION 8

/* What ZK_cppRun gives when a library source could not be run: not found,
   empty or not started, compiled with errors. */
#define ZK_SOURCE_MISSING 5
#define ZK_SOURCE_NOT_RUN 3
#define ZK_SOURCE_ERRORS 6

#define ZK_NAME_SIZE 260
#define ZK_ARG_LIST 256

#endif
