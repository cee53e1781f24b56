/* Non-local jumps. msvcrt keeps the 64-bit buffer on a 16-byte boundary,
   so setjmp and longjmp both use the aligned place inside jmp_buf; the frame
   argument 0 makes longjmp restore the registers without unwinding. */
#ifndef __ZK_SETJMP_H
#define __ZK_SETJMP_H

#if defined(_WIN64)
#define __zk_jmp_place(env) ((_int64*)(((uintptr_t)(env) + 15) & ~(uintptr_t)15))
#define setjmp(env) _setjmp(__zk_jmp_place(env), 0)
#define longjmp(env, value) longjmp(__zk_jmp_place(env), (value))
#else
#define setjmp(env) _setjmp(env)
#endif

#endif
