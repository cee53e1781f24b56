// The POSIX-style thread rows: threads, mutexes and condition variables.
#include <gtest/gtest.h>
#include <windows.h>

#include "zkinternal.h"

// Runs the library's POSIX-style calls on real Windows threads and checks their return codes and
// wake-up rules. The first test shares these statics with a holder thread, which raises
// holder_ready once it owns the mutex and keeps it until holder_release is set. The others pass a
// structure on the test's own stack to the thread, so they must join it before they return.
static CRITICAL_SECTION held;
static volatile LONG holder_ready, holder_release;

static void* hold_mutex(void*)
{
    zk_pthread_mutex_lock(&held);
    InterlockedExchange(&holder_ready, 1);
    while (!holder_release)
        Sleep(1);
    zk_pthread_mutex_unlock(&held);
    return NULL;
}

TEST(PosixRows, TrylockOfBusyMutexReturns16)
{
    ASSERT_EQ(zk_pthread_mutex_init(&held, NULL), 0);
    // Both flags are cleared before the thread exists, otherwise it could see an old release and
    // let go at once.
    holder_ready = holder_release = 0;
    void* t = NULL;
    ASSERT_EQ(zk_pthread_create(&t, NULL, hold_mutex, NULL), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_ABOVE_NORMAL);
    while (!holder_ready)
        Sleep(1);
    // A critical section can be entered again by its owner, so the busy answer needs another
    // thread as the holder.
    EXPECT_EQ(zk_pthread_mutex_trylock(&held), 16);
    holder_release = 1;
    void* result = (void*)0x1234;
    EXPECT_EQ(zk_pthread_join(t, &result), 0);
    EXPECT_EQ(result, (void*)0x1234);  // no exit value is delivered
    EXPECT_EQ(zk_pthread_mutex_trylock(&held), 0);
    zk_pthread_mutex_unlock(&held);
    EXPECT_EQ(zk_pthread_mutex_destroy(&held), 0);
}

// m guards turn, which names the side allowed to move; p = {} starts it at 0, the test's own
// thread.
struct PingPong {
    CRITICAL_SECTION m;
    ZkCondVar c;
    int turn;
    int rounds;
    int done_by[2];
};

static void ping_pong_side(PingPong* p, int me)
{
    for (int i = 0; i < p->rounds; i++) {
        zk_pthread_mutex_lock(&p->m);
        // The turn is checked under the mutex before each wait, so a signal sent while nobody
        // waits does no harm. The wait has to release the mutex, or the other side could never
        // pass the turn back.
        while (p->turn != me)
            zk_pthread_cond_wait(&p->c, &p->m);
        p->turn = 1 - me;
        p->done_by[me]++;
        zk_pthread_cond_signal(&p->c);
        zk_pthread_mutex_unlock(&p->m);
    }
}

static void* pong(void* arg)
{
    ping_pong_side((PingPong*)arg, 1);
    return NULL;
}

TEST(PosixRows, TenThousandRoundPingPong)
{
    PingPong p = {};
    p.rounds = 10000;
    zk_pthread_mutex_init(&p.m, NULL);
    ASSERT_EQ(zk_pthread_cond_init(&p.c, NULL), 0);
    void* t;
    ASSERT_EQ(zk_pthread_create(&t, NULL, pong, &p), 0);
    ping_pong_side(&p, 0);
    ASSERT_EQ(zk_pthread_join(t, NULL), 0);
    EXPECT_EQ(p.done_by[0], 10000);
    EXPECT_EQ(p.done_by[1], 10000);
    EXPECT_EQ(zk_pthread_cond_destroy(&p.c), 0);
    zk_pthread_mutex_destroy(&p.m);
}

// The result starts at -1 and is stored before woken, so a set woken means the result is final.
struct Waiter {
    ZkCondVar* c;
    volatile LONG woken;
    volatile LONG result;
};

static void* wait_once(void* arg)
{
    Waiter* w = (Waiter*)arg;
    w->result = zk_pthread_cond_wait(w->c, NULL);
    InterlockedExchange(&w->woken, 1);
    return NULL;
}

TEST(PosixRows, SignalWithoutWaiterIsLostAndSecondWaiterIsRefused)
{
    ZkCondVar c;
    ASSERT_EQ(zk_pthread_cond_init(&c, NULL), 0);
    EXPECT_EQ(zk_pthread_cond_signal(&c), 0);  // nobody waits: returns at once
    Waiter w = {&c, 0, -1};
    void* t;
    ASSERT_EQ(zk_pthread_create(&t, NULL, wait_once, &w), 0);
    // Gives the thread time to reach its wait, since the next checks need it to be the first
    // waiter.
    Sleep(50);
    EXPECT_EQ(w.woken, 0);  // the earlier signal does not wake it
    // A second waiter on the same condition gets 1 at once.
    EXPECT_EQ(zk_pthread_cond_wait(&c, NULL), 1);
    EXPECT_EQ(zk_pthread_cond_broadcast(&c), 0);
    ASSERT_EQ(zk_pthread_join(t, NULL), 0);
    EXPECT_EQ(w.woken, 1);
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(zk_pthread_cond_destroy(&c), 0);
}
