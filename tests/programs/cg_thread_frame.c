/*
 * Runs a thread whose frame holds 25600 ints and which then recurses 10000 calls deep; the join
 * precedes printing 89600 + 10000 = 99600.
 */
#include <stdio.h>
#include <pthread.h>

int deep(int n) { if (n == 0) return 0; return deep(n - 1) + 1; }

void* worker(void* arg)
{
    int big[25600];
    int i, s = 0;
    for (i = 0; i < 25600; i++) big[i] = i & 7;
    for (i = 0; i < 25600; i++) s += big[i];
    *(int*)arg = s + deep(10000);
    return 0;
}

int main()
{
    pthread_t t;
    int result = 0;
    pthread_create(&t, 0, worker, &result);
    pthread_join(t, 0);
    printf("%d\n", result);
    return 0;
}
