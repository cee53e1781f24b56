/* Sieve of Eratosthenes, run several times over the same array. */
#include <stdio.h>
#include <stdlib.h>

/* Marks every number as prime, then clears the multiples of each prime up to the square root of n.
   Each of the ten rounds rebuilds the array and the count, so the printed count is that of the
   last round alone. */
int main(int argc, char** argv)
{
    int n = argc > 1 ? atoi(argv[1]) : 10000;
    char* mark = (char*)malloc(n + 1);
    int count = 0;
    int round, i, j;
    for (round = 0; round < 10; round++) {
        for (i = 0; i <= n; i++)
            mark[i] = 1;
        mark[0] = 0;
        mark[1] = 0;
        for (i = 2; i * i <= n; i++)
            if (mark[i])
                for (j = i * i; j <= n; j += i)
                    mark[j] = 0;
        count = 0;
        for (i = 0; i <= n; i++)
            count += mark[i];
    }
    printf("primes up to %d: %d\n", n, count);
    free(mark);
    return 0;
}
