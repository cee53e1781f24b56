// Temporary objects T(args): built where the expression needs them and
// destroyed at the end of the full expression that made them, the last made
// first, also inside loops, arguments and return statements.
#include <stdio.h>

struct T {
    int id;
    T(int i) : id(i) { printf("+%d ", id); }
    T(int a, int b) : id(a + b) { printf("+%d ", id); }
    ~T() { printf("-%d ", id); }
    int get() const { return id; }
    int plus(int k) const { return id + k; }
};

static int twice(int v) { return v * 2; }

static int from_return(int k)
{
    return T(k).plus(1);
}

int main()
{
    int x = T(2).get() + T(3).get();
    printf("| x=%d\n", x);
    printf("%d", twice(T(4).get()));
    printf(" | call\n");
    int sum = 0;
    for (int i = 0; i < 3; i++)
        sum += T(10 + i).get();
    printf("| sum=%d\n", sum);
    int r = from_return(20);
    printf("| r=%d\n", r);
    x = T(1, 2).plus(T(5).get());
    printf("| x=%d\n", x);
    return 0;
}
