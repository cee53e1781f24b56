/* How C names its functions: parenthesised names, declarations inside blocks, and one
   function per name whatever "()" declarations say. */
#include "check.h"

static int (twice)(int x) { return 2 * x; }
int (thrice)(int x);
int (thrice)(int x) { return 3 * x; }
static int ((nested_parens))(int x) { return x - 1; }
int (plain_object) = 7;

/* Defined first, declared again with () afterwards. */
int add(int a, int b) { return a + b; }
int add();

/* Declared with () first, defined with parameters later; called in between. */
int scaled();
int wrapper2();
double halve();

static int call_later(void) { return scaled(3, 4); }

/* Pointers to functions declared with (): any arguments, with the default promotions. */
static int add3(int a, int b, int c) { return a + b + c; }
static double half_of(double d) { return d / 2; }
int (*any_args)() = add3;
typedef double (*Unknown)();
struct Ops { int (*op)(); Unknown h; };

int main(void)
{
    CHECK(twice(4) == 8);
    CHECK((thrice)(5) == 15);
    CHECK(nested_parens(5) == 4);
    CHECK(plain_object == 7);
    int (local) = 3;
    CHECK(local == 3);
    /* Functions declared inside a block and defined later in the file. */
    int helper(int);
    extern long helper_long(long, long);
    CHECK(helper(20) == 21);
    CHECK(helper_long(1L << 20, 5) == (1L << 20) * 5);
    {
        int (*fp)(int) = helper;
        CHECK(fp(1) == 2);
    }
    CHECK(add(1, 2) == 3);
    CHECK(call_later() == 12);
    CHECK(scaled(2, 5) == 10);
    /* Arguments to a function declared (): the default promotions. */
    char c = 9;
    float f = 1.5f;
    CHECK(wrapper2(c, f) == 18);
    CHECK(halve(5.0) == 2.5);
    struct Ops ops = { add3, half_of };
    float three = 3.0f;
    CHECK(any_args(1, 2, 3) == 6);
    CHECK(ops.op(c, 1, 2) == 12);
    CHECK(ops.h(three) == 1.5);
    Unknown u = half_of;
    CHECK(u(1.0) == 0.5);
    printf("%d failures\n", failures);
    return 0;
}

int helper(int x) { return x + 1; }
long helper_long(long a, long b) { return a * b; }
int scaled(int a, int b) { return a * b; }
int wrapper2(int c, double f) { return c + (int)(f * 6.0 + 0.5) ; }
double halve(double d) { return d / 2; }
