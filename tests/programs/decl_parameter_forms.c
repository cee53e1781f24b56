/* Parameter declarators: arrays with static and qualifiers in the bound, arrays without
   names, and parameters of function type (which are pointers to functions). */
#include "check.h"

typedef int Unary(int);

/* The static bound is the caller's promise of at least three elements; a + 2 in main leaves
   exactly three, 3 + 4 + 5 = 12. */
static int sum3(int v[static 3]) { return v[0] + v[1] + v[2]; }
/* The const applies to the pointer v, not to the ints it points to. */
static int last5(int v[const 5]) { return v[4]; }
static int last_volatile(int v[volatile static 2]) { return v[1]; }
static int fourth(int[restrict 4]);
static int fourth(int v[restrict 4]) { return v[3]; }
/* Only the outer dimension becomes a pointer. The 3 stays in the type, so m[1][2] is int number 1
   * 3 + 2 = 5, counted from zero. */
static int rows(int m[static 2][3]) { return m[1][2]; }
static int pointer_bound(char* v[const 2]) { return v[1][0]; }
/* Both parameters adjust to pointers, int* and long*, so this matches the definition despite the
   missing names and bound. */
static long unnamed_arrays(int[], long[2]);
static long unnamed_arrays(int a[], long b[2]) { return a[0] + b[1]; }

static int inc(int x) { return x + 1; }
static int dbl(int x) { return 2 * x; }
int apply(int f(int), int x) { return f(x); }
/* int(int) is an unnamed parameter of function type, adjusted to a pointer just like g in the
   definition. */
int twice_then(int(int), int);
int twice_then(int g(int), int y) { return g(g(y)); }
static int apply_typedef(Unary u, int x) { return u(x); }
static double call_d(double h(double, int), double x) { return h(x, 2); }
static double times(double x, int n) { return x * n; }
/* f and g end up with the same pointer type despite their different spelling; which only chooses
   the one to call, so pick(0, inc, dbl) gives dbl(10) = 20. */
static int pick(int which, int f(int), int (*g)(int)) { return which ? f(10) : g(10); }

int main(void)
{
    int a[5] = { 1, 2, 3, 4, 5 };
    int m[2][3] = { { 1, 2, 3 }, { 4, 5, 6 } };
    char* names[2] = { "x", "y" };
    long l[2] = { 100, 200 };
    CHECK(sum3(a) == 6);
    CHECK(sum3(a + 2) == 12);
    CHECK(last5(a) == 5);
    CHECK(last_volatile(a) == 2);
    CHECK(fourth(a) == 4);
    CHECK(rows(m) == 6);
    CHECK(pointer_bound(names) == 'y');
    CHECK(unnamed_arrays(a + 1, l) == 202);
    CHECK(apply(inc, 4) == 5);
    CHECK(apply(dbl, 4) == 8);
    CHECK(twice_then(inc, 5) == 7);
    CHECK(twice_then(dbl, 5) == 20);
    CHECK(apply_typedef(dbl, 21) == 42);
    CHECK(call_d(times, 1.25) == 2.5);
    CHECK(pick(1, inc, dbl) == 11);
    CHECK(pick(0, inc, dbl) == 20);
    /* The inner name f is only a label and plays no part in matching the type of apply. */
    int (*fp)(int f(int), int) = apply;
    CHECK(fp(inc, 0) == 1);
    CHECK(sizeof(int (*)(int(int))) == sizeof(void*));
    printf("%d failures\n", failures);
    return 0;
}
