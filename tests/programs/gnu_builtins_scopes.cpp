// GNU built-in functions in C++: first called inside a namespace and a member function,
// each then found from everywhere.
#include <stdio.h>

namespace bits {
int count(unsigned v)
{
    return __builtin_popcount(v) + __builtin_ctzll(8ull);
}
}

struct Word {
    unsigned value;
    unsigned swapped() const { return __builtin_bswap32(value); }
    int leading() const { return __builtin_clz(value); }
};

int main()
{
    Word w = { 0x00FF0000u };
    printf("%d %08x %d\n", bits::count(7u), w.swapped(), w.leading());
    printf("%d %d\n", __builtin_popcount(0xF0u), __builtin_clz(1u));
    if (__builtin_expect(bits::count(1u) == 4, 1))
        printf("expected\n");
    return 0;
}
