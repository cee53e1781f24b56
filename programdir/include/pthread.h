/* Threads, mutexes and conditions of the library: a mutex is a critical
   section, a condition two semaphores and an event. The functions come with
   the built-in header. */
#ifndef __ZK_PTHREAD_H
#define __ZK_PTHREAD_H

typedef void* pthread_t;
typedef void* pthread_attr_t;
typedef void* pthread_mutexattr_t;
typedef void* pthread_condattr_t;
typedef struct __zk_critical_section pthread_mutex_t;
typedef struct __zk_cond pthread_cond_t;

#endif
