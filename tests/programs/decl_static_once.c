// A static local with a non-constant initialiser is set once, behind its guard (the .expected
// comes from the C++ build of this source, where such an initialiser is allowed).
#include <stdio.h>

int calls;

int make(int base)
{
    calls = calls + 1;
    return base + calls;
}

int once(void)
{
    static int v = make(50);
    v = v + 1;
    return v;
}

int table_sum(void)
{
    static int t[3] = {1, 2, 3};
    t[0] = t[0] + 10;
    return t[0] + t[1] + t[2];
}

int main()
{
    int a = once();
    int b = once();
    int c = once();
    printf("%d %d %d %d\n", a, b, c, calls);
    int s1 = table_sum();
    int s2 = table_sum();
    printf("%d %d\n", s1, s2);
    return 0;
}
