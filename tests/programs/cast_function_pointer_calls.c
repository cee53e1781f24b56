/* A pointer made by a cast to a function pointer type is called at once. */
#include "check.h"

static int add5(int x) { return x + 5; }
static double half(double x) { return x / 2; }
static int sum3(int a, int b, int c) { return a + b + c; }
static const char* name(void) { return "n"; }

int main(void)
{
    void* v = (void*)add5;
    CHECK(((int (*)(int))add5)(1) == 6);
    CHECK(((int (*)(int))v)(2) == 7);
    CHECK(((double (*)(double))half)(3.0) == 1.5);
    CHECK(((int (*)(int, int, int))sum3)(1, 2, 3) == 6);
    CHECK(((const char* (*)(void))name)()[0] == 'n');
    CHECK(sizeof(((int (*)(int))add5)(1)) == sizeof(int));
    printf("done %d\n", failures);
    return 0;
}
