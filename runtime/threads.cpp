// Threads for compiled programs: the library's thread exports and the
// POSIX-style rows mapped onto Windows threads, critical sections,
// semaphores and events.
#include <windows.h>
#include <process.h>
#include <stdlib.h>

#include "zkrt.h"
#include "zkinternal.h"

// Puts Windows primitives behind two sets of calls. The ZK_thread functions pass thread handles
// directly; the POSIX-style ones return 0 for success and ignore attributes and thread results. A
// condition variable is a handshake: the waiter announces itself, leaves the mutex and waits for
// the event, and the signalling thread goes on only after the waiter has acknowledged.
enum {
    ZK_THREAD_STILL_ACTIVE = 259,   // exit code of a thread that still runs
    ZK_THREAD_POLL_MS = 10,
    ZK_THREAD_DEFAULT_STACK = 0x100000,
    ZK_MUTEX_BUSY = 16,             // EBUSY
};

ZKAPI void* ZK_thread_create(ZkThreadStart start, void* param, int stack)
{
    // A stack of 0 is passed on and makes Windows use the size set in the executable.
    SIZE_T size = stack < 0 ? ZK_THREAD_DEFAULT_STACK : (SIZE_T)stack;
    return CreateThread(NULL, size, (LPTHREAD_START_ROUTINE)start, param, 0, NULL);
}

ZKAPI int ZK_thread_wait(void* thread, int ms)
{
    if (!thread)
        return 0;
    for (;;) {
        DWORD code;
        if (GetExitCodeThread(thread, &code) && code != ZK_THREAD_STILL_ACTIVE) {
            CloseHandle(thread);
            return 0;
        }
        // A time of 0 makes the call a single test, a negative one polls until the thread ends,
        // and a positive one waits once. The handle is closed only on the way to returning 0 and
        // must not be used after that.
        if (ms == 0)
            return 1;
        WaitForSingleObject(thread, ms < 0 ? ZK_THREAD_POLL_MS : (DWORD)ms);
        if (ms > 0)
            return 1;
    }
}

ZKAPI int ZK_thread_cancel(void* thread)
{
    return thread ? TerminateThread(thread, 0) : 0;
}

ZKAPI int ZK_thread_close(void* thread)
{
    return thread ? CloseHandle(thread) : 0;
}

// A POSIX start routine is cdecl; the thread starts through this
// trampoline so that the 32-bit build never calls it as stdcall.
struct PosixStart {
    void* (*start)(void*);
    void* arg;
};

static unsigned __stdcall posix_thread_main(void* p)
{
    // The block belongs to the new thread, which copies and frees it before the start routine
    // runs.
    PosixStart s = *(PosixStart*)p;
    free(p);
    s.start(s.arg);
    return 0;
}

int zk_pthread_create(void** thread, void* attr, void* (*start)(void*), void* arg)
{
    (void)attr;
    PosixStart* s = (PosixStart*)malloc(sizeof *s);
    uintptr_t h = 0;
    if (s) {
        s->start = start;
        s->arg = arg;
        // The creator still owns the block if no thread was started, so only then is it freed
        // here.
        h = _beginthreadex(NULL, 0, posix_thread_main, s, 0, NULL);
        if (!h)
            free(s);
    }
    *thread = (void*)h;
    if (!h)
        return 1;
    SetThreadPriority((HANDLE)h, THREAD_PRIORITY_ABOVE_NORMAL);
    return 0;
}

int zk_pthread_join(void* thread, void** result)
{
    (void)result;
    if (WaitForSingleObject(thread, INFINITE) == WAIT_FAILED)
        return 1;
    return CloseHandle(thread) ? 0 : 1;
}

int zk_pthread_mutex_init(CRITICAL_SECTION* m, void* attr)
{
    (void)attr;
    InitializeCriticalSection(m);
    return 0;
}

int zk_pthread_mutex_trylock(CRITICAL_SECTION* m)
{
    return TryEnterCriticalSection(m) ? 0 : ZK_MUTEX_BUSY;
}

int zk_pthread_mutex_lock(CRITICAL_SECTION* m)
{
    EnterCriticalSection(m);
    return 0;
}

int zk_pthread_mutex_unlock(CRITICAL_SECTION* m)
{
    LeaveCriticalSection(m);
    return 0;
}

int zk_pthread_mutex_destroy(CRITICAL_SECTION* m)
{
    DeleteCriticalSection(m);
    return 0;
}

int zk_pthread_cond_init(ZkCondVar* c, void* attr)
{
    (void)attr;
    c->waiter = CreateSemaphoreA(NULL, 0, 1, NULL);
    c->ack = CreateSemaphoreA(NULL, 0, 1, NULL);
    // Auto-reset: releasing the waiter clears the event for the next round.
    c->signal = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (c->waiter && c->ack && c->signal)
        return 0;
    if (c->waiter)
        CloseHandle(c->waiter);
    if (c->ack)
        CloseHandle(c->ack);
    if (c->signal)
        CloseHandle(c->signal);
    c->waiter = c->ack = c->signal = NULL;
    return 1;
}

int zk_pthread_cond_destroy(ZkCondVar* c)
{
    BOOL a = CloseHandle(c->waiter);
    BOOL b = CloseHandle(c->ack);
    BOOL s = CloseHandle(c->signal);
    return a && b && s ? 0 : 1;
}

int zk_pthread_cond_wait(ZkCondVar* c, CRITICAL_SECTION* m)
{
    // One waiter at a time: the waiter semaphore's maximum is 1.
    if (!ReleaseSemaphore(c->waiter, 1, NULL))
        return 1;
    if (m)
        LeaveCriticalSection(m);
    DWORD w = WaitForSingleObject(c->signal, INFINITE);
    // Acknowledge before taking the mutex: a thread that signals while holding m waits for this,
    // and in the other order neither could go on.
    BOOL r = ReleaseSemaphore(c->ack, 1, NULL);
    if (m)
        EnterCriticalSection(m);
    return w == WAIT_OBJECT_0 && r ? 0 : 1;
}

int zk_pthread_cond_signal(ZkCondVar* c)
{
    // Without a waiter the signal is not remembered and the call succeeds.
    if (WaitForSingleObject(c->waiter, 0) != WAIT_OBJECT_0)
        return 0;
    BOOL s = SetEvent(c->signal);
    DWORD w = WaitForSingleObject(c->ack, INFINITE);
    return s && w == WAIT_OBJECT_0 ? 0 : 1;
}

int zk_pthread_cond_broadcast(ZkCondVar* c)
{
    return zk_pthread_cond_signal(c);
}
