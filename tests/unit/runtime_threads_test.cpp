// The library's thread exports: create, wait, cancel and close.
#include <gtest/gtest.h>
#include <windows.h>

#include "zkrt.h"

// The gate for worker: while it is 0 the thread stays alive, and 1 lets it end. The tests share
// it, so each one that starts a worker sets it first.
static volatile LONG release_worker;
static volatile LONG worker_ran;

static unsigned long __stdcall worker(void* param)
{
    // The parameter carries a plain number in a pointer, narrowed back here. It is stored before
    // the gate is looked at.
    InterlockedExchange(&worker_ran, (LONG)(intptr_t)param);
    while (!release_worker)
        Sleep(1);
    return 7;
}

static volatile LONG spin_count;

// It has no way out of its loop, so a test that starts it must cancel it.
static unsigned long __stdcall spin_forever(void*)
{
    for (;;)
        InterlockedIncrement(&spin_count);
}

TEST(Threads, CreateRunsRoutineWithItsParameter)
{
    // The parameter differs on each pass (95, 100, 65636), so a value left from an earlier pass
    // cannot satisfy the check.
    for (int stack : {-5, 0, 65536}) {
        release_worker = 1;
        worker_ran = 0;
        void* t = ZK_thread_create(worker, (void*)(intptr_t)(100 + stack), stack);
        ASSERT_NE(t, nullptr) << stack;
        EXPECT_EQ(ZK_thread_wait(t, -1), 0);
        EXPECT_EQ(worker_ran, 100 + stack);
    }
}

TEST(Threads, WaitAsksWaitsOrPolls)
{
    release_worker = 0;
    void* t = ZK_thread_create(worker, (void*)1, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ZK_thread_wait(t, 0), 1);   // only asks
    EXPECT_EQ(ZK_thread_wait(t, 20), 1);  // waits once, still running
    release_worker = 1;
    EXPECT_EQ(ZK_thread_wait(t, -1), 0);  // polls until it ends, closes the handle
}

TEST(Threads, PositiveWaitReportsRunningEvenIfThreadEndedMeanwhile)
{
    release_worker = 1;
    void* t = ZK_thread_create(worker, (void*)1, 0);
    ASSERT_NE(t, nullptr);
    // Waiting on the handle directly leaves it open, so the next call still has a valid handle to
    // ask about and close.
    WaitForSingleObject(t, INFINITE);
    EXPECT_EQ(ZK_thread_wait(t, 0), 0);  // ended: closed
    release_worker = 0;
    t = ZK_thread_create(worker, (void*)1, 0);
    Sleep(10);
    release_worker = 1;
    // The result 1 leaves the handle open although the worker has had time to end; the call after
    // it collects the thread.
    int r = ZK_thread_wait(t, 5000);  // waits once and returns 1 without asking again
    EXPECT_EQ(r, 1);
    EXPECT_EQ(ZK_thread_wait(t, 0), 0);
}

TEST(Threads, CancelEndsABlockedThread)
{
    spin_count = 0;
    void* t = ZK_thread_create(spin_forever, NULL, 0);
    ASSERT_NE(t, nullptr);
    // The cancel must meet a thread already inside its loop, not one still starting.
    while (spin_count == 0)
        Sleep(1);
    EXPECT_NE(ZK_thread_cancel(t), 0);
    EXPECT_EQ(ZK_thread_wait(t, -1), 0);
}

TEST(Threads, NullHandles)
{
    EXPECT_EQ(ZK_thread_wait(NULL, -1), 0);
    EXPECT_EQ(ZK_thread_cancel(NULL), 0);
    EXPECT_EQ(ZK_thread_close(NULL), 0);
    release_worker = 1;
    void* t = ZK_thread_create(worker, (void*)1, 0);
    WaitForSingleObject(t, INFINITE);
    EXPECT_NE(ZK_thread_close(t), 0);
}
