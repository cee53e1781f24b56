#include <stdio.h>

/* A function of 50,000 statements and one of 10,000 branches, written by macros. */
#define X10(s) s s s s s s s s s s
#define X100(s) X10(X10(s))
#define X10000(s) X100(X100(s))

int many(int x)
{
    int s = x, k = 0;
    X10000(k++; s += k; s ^= k & 7; s = s - 3; s = s * 1;)
    return s;
}

int jumps(int x)
{
    int n = 0, i = 0;
    X10000(if (x > i) n++; i++;)
    return n;
}

int main()
{
    printf("%d %d %d %d\n", many(3), jumps(2500), jumps(20000), jumps(-1));
    return 0;
}
