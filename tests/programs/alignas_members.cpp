// alignas in C++: on variables of every storage and on members, by a value or a type.
#include <stdio.h>
#include <stdint.h>
#include <stddef.h>

// Prints the sizes, alignments and member offsets that alignas gives to types, then tests real
// addresses of globals, locals and statics with aligned_to, printing 1 where the address is a
// multiple of the requested alignment.
struct Vec4 {
    alignas(16) float v[4];
};

// d moves to offset 8 and i to 32, s follows at 36, and the size rounds up to 64, a multiple of
// the strictest member alignment.
struct Mixed {
    char c;
    alignas(double) char d;
    alignas(32) int i;
    short s;
};

template <typename T>
struct Boxed {
    char tag;
    alignas(T) char storage[sizeof(T)];
};

struct alignas(32) Head {
    int a;
};

struct alignas(Vec4) Both {
    char c;
};

alignas(64) static char buffer[100];
alignas(Vec4) int after_vec;

// n must be a power of two: for 16 the mask is 15, and the low four address bits must be zero.
static bool aligned_to(const void* p, uintptr_t n)
{
    return ((uintptr_t)p & (n - 1)) == 0;
}

int main()
{
    printf("Vec4 %d %d\n", (int)sizeof(Vec4), (int)alignof(Vec4));
    printf("Mixed %d %d %d %d %d\n", (int)sizeof(Mixed), (int)alignof(Mixed), (int)offsetof(Mixed, d),
           (int)offsetof(Mixed, i), (int)offsetof(Mixed, s));
    printf("Boxed %d %d %d\n", (int)sizeof(Boxed<double>), (int)alignof(Boxed<double>),
           (int)offsetof(Boxed<double>, storage));
    printf("heads %d %d %d %d\n", (int)sizeof(Head), (int)alignof(Head), (int)sizeof(Both), (int)alignof(Both));
    alignas(32) double local = 1.5;
    // Takes its alignment from Mixed, 32, although a char array alone needs only 1.
    alignas(Mixed) char raw[sizeof(Mixed)];
    alignas(128) static int counter;
    raw[0] = 3;
    counter += raw[0];
    printf("%d %d %d %d\n", aligned_to(buffer, 64), aligned_to(&after_vec, 16), aligned_to(&local, 32),
           aligned_to(raw, 32));
    printf("%d %.1f %d\n", aligned_to(&counter, 128), local, counter);
    Vec4 arr[3];
    printf("%d %d\n", (int)sizeof arr, aligned_to(&arr[1], 16));
    return 0;
}
