/* Quicksort of pseudo-random integers, checked and summed afterwards. */
#include <stdio.h>
#include <stdlib.h>

/* Partitions around the middle element's value, recurses into the shorter part and loops on the
   longer, which keeps the recursion depth logarithmic. main feeds it a repeatable pseudo-random
   sequence, then counts neighbours out of order. */
static void quick(int* v, int lo, int hi)
{
    while (lo < hi) {
        int p = v[(lo + hi) / 2];
        int i = lo, j = hi;
        while (i <= j) {
            /* Strict comparisons stop on values equal to p, so the pivot value and the elements
               already swapped bound both scans without index checks. */
            while (v[i] < p)
                i++;
            while (v[j] > p)
                j--;
            if (i <= j) {
                int t = v[i];
                v[i] = v[j];
                v[j] = t;
                i++;
                j--;
            }
        }
        /* Here lo..j holds values up to p and i..hi values from p; an element left between them
           equals p and is in place. */
        if (j - lo < hi - i) {
            quick(v, lo, j);
            lo = i;
        } else {
            quick(v, i, hi);
            hi = j;
        }
    }
}

int main(int argc, char** argv)
{
    int n = argc > 1 ? atoi(argv[1]) : 2000;
    int* v = (int*)malloc(sizeof(int) * n);
    unsigned int seed = 12345;
    int i, bad = 0;
    long long sum = 0;
    for (i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        v[i] = (int)((seed >> 8) % 1000000u);
    }
    quick(v, 0, n - 1);
    for (i = 0; i < n; i++) {
        if (i > 0 && v[i - 1] > v[i])
            bad++;
        /* The weight i % 7 makes the sum depend on the order, which a plain sum would not. */
        sum += (long long)v[i] * (i % 7);
    }
    printf("sort %d: min %d max %d weighted %lld out of order %d\n", n, v[0], v[n - 1], sum, bad);
    free(v);
    return 0;
}
