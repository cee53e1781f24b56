/* The constants of the library's API for programs that compile and run
   other sources; the functions themselves come with the built-in header.
   Read ahead of every compile that rests on the built-in header. */
#ifndef __ZK_ZKAPI_H
#define __ZK_ZKAPI_H

/* The flag word of ZK_cppCompile: the target's CPU code in the low byte
   (CPU_vm to CPU_arm; 0 for the compiler's own), then these bits. */
#define ZK_CC_CPU_MASK 0xff
#define ZK_CC_TEST 0x08000000
#define ZK_CC_MODULE 0x10000000
#define ZK_CC_MODE2 0x20000000
#define ZK_CC_LOUD 0x40000000
#define ZK_CC_LIBRARY 0x80000000

/* Code bases of ZK_cppCompile: the default rests on the built-in header. */
#define ZK_BASE_DEFAULT (-2)
#define ZK_BASE_MODULE (-1)

#endif
