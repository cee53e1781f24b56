/* Threads of <pthread.h>: workers adding under a mutex and leaving their
   results in their own slots (join hands back no exit value here), and a
   condition variable passing turns between threads. */
#include <pthread.h>
#include <stdio.h>

/* Guards counter and turn, and is the mutex that waits on changed release. Main runs two phases
   one after the other: four workers raise a shared counter, then two threads alternate printing
   turns. Joining the first group before starting the second lets the thread handles be reused. */
static pthread_mutex_t lock;
static pthread_cond_t changed;
static int counter;
static int turn;
static int results[4];

/* Each element is a worker's loop count, and its address also identifies the worker; the counts
   add up to 10000. */
static int counts[4] = { 1000, 2000, 3000, 4000 };

static void* work(void* arg)
{
    int* slot = arg;
    int i, n = *slot;
    for (i = 0; i < n; i++) {
        pthread_mutex_lock(&lock);
        counter++;
        pthread_mutex_unlock(&lock);
    }
    /* The pointer difference is the worker's index, so each writes a different slot and needs no
       lock. */
    results[slot - counts] = n * 2;
    return NULL;
}

static void* ping(void* arg)
{
    int me = *(int*)arg, k;
    for (k = 0; k < 3; k++) {
        pthread_mutex_lock(&lock);
        /* The condition is tested again after every wake-up, as a wake-up alone does not prove
           that the turn has come. */
        while (turn % 2 != me)
            pthread_cond_wait(&changed, &lock);
        printf("turn %d by %d\n", turn, me);
        turn++;
        pthread_cond_broadcast(&changed);
        pthread_mutex_unlock(&lock);
    }
    return NULL;
}

int main(void)
{
    pthread_t threads[4];
    int i;
    pthread_mutex_init(&lock, NULL);
    pthread_cond_init(&changed, NULL);
    for (i = 0; i < 4; i++)
        if (pthread_create(&threads[i], NULL, work, &counts[i]) != 0)
            printf("create failed\n");
    int total = 0;
    for (i = 0; i < 4; i++) {
        /* A slot is read only after its worker has ended; the total is 20000. */
        pthread_join(threads[i], NULL);
        total += results[i];
    }
    printf("counter %d, results %d\n", counter, total);
    /* A free mutex gives 0 and is now held, hence the unlock. */
    printf("trylock %d\n", pthread_mutex_trylock(&lock));
    pthread_mutex_unlock(&lock);
    int ids[2] = { 0, 1 };
    pthread_create(&threads[0], NULL, ping, &ids[0]);
    pthread_create(&threads[1], NULL, ping, &ids[1]);
    pthread_join(threads[0], NULL);
    pthread_join(threads[1], NULL);
    pthread_cond_signal(&changed);
    pthread_cond_destroy(&changed);
    pthread_mutex_destroy(&lock);
    printf("done\n");
    return 0;
}
