// Statement expressions in C++: an object of the scope is destroyed after the value is taken.
#include <stdio.h>

struct Noisy {
    int v;
    Noisy(int x) : v(x) { printf("made %d\n", v); }
    ~Noisy() { printf("gone %d\n", v); }
};

template <typename T>
static T twice(T v)
{
    return ({ T w = v; w + w; });
}

int main()
{
    int r = ({ Noisy n(3); n.v + 1; });
    printf("r %d\n", r);
    printf("%d %.1f\n", twice(4), twice(1.25));
    return 0;
}
