/* The library's thread services, as the driver's script build uses them. */
#ifndef ZKC_ZKWIN_H
#define ZKC_ZKWIN_H

typedef unsigned long (__stdcall* ZkThreadRoutine)(void* param);
void* ZK_thread_create(ZkThreadRoutine routine, void* param, int stack);
int ZK_thread_wait(void* thread, int ms);

#define ZK_WAIT_FOREVER (-1)
#define ZK_STACK_DEFAULT (-1)

#endif
