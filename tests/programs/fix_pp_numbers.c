/* Floating constants with signed exponents passed through nested
   function-like macros, and hexadecimal floating constants. */
#include <stdio.h>

#define ID(x) (x)
#define TWICE(x) ((x) + (x))
#define NEST(x) ID(ID(x))
#define SHOW(e) printf("%-28s %.17g\n", #e, (double)(e))
#define CHECK(e) printf("%-28s %s\n", #e, (e) ? "yes" : "no")
/* Overflows to infinity. The exponent sign must stay inside each constant through nested
   expansion, or 1e+300 would split into separate tokens. */
#define HUGE_ (1e+300 * 1e+300)
#define BIG 1.5e+3

int main(void)
{
    SHOW(TWICE(1.5e+3));
    SHOW(TWICE(2.5E-1));
    SHOW(NEST(1e-2) * 100);
    SHOW(TWICE(ID(1E+2)));
    SHOW(TWICE(BIG));
    SHOW(NEST(.5e+1));
    SHOW(TWICE(0x10) + TWICE(1e1));
    CHECK(TWICE(1.5e+3) == 3000.0);
    CHECK(NEST(HUGE_) > 1e+308);
    CHECK(ID(TWICE(3e-0)) == 6.0);

    SHOW(0x1p4);
    /* The hex digits give 1.5 and the binary exponent halves it to 0.75. */
    SHOW(0x1.8p-1);
    SHOW(0x.8p1);
    SHOW(0XAP0);
    SHOW(0x1.fffffffffffffp+1023);
    SHOW(0x1p-1074);
    SHOW(0x1.921fb54442d18p+1);
    /* The constant has 65 significant bits, more than a double holds, so it is rounded before the
       division. */
    SHOW(0x123456789abcdef01p0 / 0x1p40);
    /* The only nonzero digit is worth 2^-72, so the exponent brings the value back to 1. */
    SHOW(0x0.000000000000000001p+72);
    SHOW(TWICE(0x1p-2));
    SHOW(NEST(0x1.8p+1));
    SHOW(0x1.8p1f + 0.0);
    SHOW(sizeof(0x1p0f));
    SHOW(sizeof(0x1p0));
    CHECK(0x1.8p-1 == 0.75);
    CHECK(0x1.921fb54442d18p+1 == 3.141592653589793);
    CHECK((float)0x1.8p-1f == 0.75f);
    return 0;
}
