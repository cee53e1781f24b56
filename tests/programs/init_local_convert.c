/* The values of a local object's initializer list take the types of the
   elements and members they initialize. */
#include <stdio.h>
static short f(int one) { short s = (short)(one - 10); return s; }
struct S { long long a; double d; unsigned char c; float f; };
int main(int argc, char **argv) {
    long long r[] = { f(argc), f(argc) + 0, argc - 2 };
    double d[] = { argc, f(argc), 1 };
    struct S s = { argc - 3, argc * 3, argc + 300, argc + 0.5 };
    unsigned char b[] = { argc + 256 + 1 };
    printf("%llx %llx %llx\n", (unsigned long long)r[0], (unsigned long long)r[1], (unsigned long long)r[2]);
    printf("%g %g %g\n", d[0], d[1], d[2]);
    printf("%lld %g %d %g %d\n", s.a, s.d, s.c, s.f, b[0]);
    return 0;
}
