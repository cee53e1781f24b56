/* Stores through pointers, struct members and array elements must not leave
   stale copies of the variables they change in registers. Each case stores a
   computed value into a variable (a register then holds it), writes the same
   memory another way, and reads the variable again. */
#include <stdio.h>
#include <string.h>

struct Pair { int a; int b; };
/* All members share the same four bytes, so a store to one changes what the others read; the
   results below assume the lowest byte comes first. */
union Pun { int i; unsigned char c[4]; short s[2]; float f; };

int g_int;
long long g_long;
short g_short;
signed char g_char;
struct Pair g_pair;
int g_arr[4];

static int local_int(int one) { int x; int *p = &x; x = one + 1; *p = 21; return x; }
/* The compound store also has to read the new x through p: 3 + 5 gives 8. */
static int local_int_inc(int one) { int x; int *p = &x; x = one + 2; *p += 5; return x; }
static long long local_long(int one) { long long w; long long *p = &w; w = one + 99; *p = 3; return w; }
static short local_short(int one) { short s; short *p = &s; s = (short)(one + 6); *p = -9; return s; }
static signed char local_char(int one) { signed char c; signed char *p = &c; c = (signed char)(one + 10); *p = -3; return c; }
/* main passes &g_int as q, so the store through q must replace the 10 just written; the other
   global cases are called the same way. */
static int global_int(int one, int *q) { g_int = one + 9; *q = 20; return g_int; }
static long long global_long(int one, long long *q) { g_long = one + 1; *q = 42; return g_long; }
static short global_short(int one, short *q) { g_short = (short)(one + 2); *q = 300; return g_short; }
static signed char global_char(int one, signed char *q) { g_char = (signed char)(one + 3); *q = 99; return g_char; }
static int member_b(int one) { struct Pair s; struct Pair *p = &s; s.b = one + 3; p->b = 40; return s.b; }
static int member_a(int one) { struct Pair s; struct Pair *p = &s; s.a = one + 2; p->a = 33; return s.a; }
static int global_member(int one, struct Pair *p) { g_pair.a = one; p->a = 50; return g_pair.a; }
static int element(int one) { int a[3]; int *e = &a[1]; a[1] = one + 1; *e = 22; return a[1]; }
/* Reaches a[2] as an offset from a pointer to a[1], so the overlap shows only once base and offset
   are added. */
static int element_next(int one) { int a[3]; int *e = &a[1]; a[2] = one + 2; e[1] = 23; return a[2]; }
/* main passes k = 1, so a[k] is a[1], and the result is 24 rather than 5. */
static int element_indexed(int one, int k) { int a[3]; a[1] = one + 4; a[k] = 24; return a[1]; }
static int global_element(int one, int *e) { g_arr[2] = one + 6; *e = 70; return g_arr[2]; }
static int global_indexed(int one, int k) { g_arr[1] = one + 6; g_arr[k] = 71; return g_arr[1]; }
/* Both pointers hold the address of the same pair in main, so the second store wins and 9 is
   returned. */
static int two_pointers(int one, struct Pair *p, struct Pair *q) { p->a = one + 7; q->a = 9; return p->a; }
static long long two_pointers_long(int one, long long *p, long long *q) { *p = one + 1000; *q = 2001; return *p; }
/* Only the lowest byte changes: 0x11223344 becomes 0x11223355, so the rest of the earlier store
   must have reached memory. */
static int pun_byte(int one) { union Pun u; u.i = one + 0x11223343; u.c[0] = 0x55; return u.i; }
/* Replaces the upper half only, turning 0x11223344 into 0x01023344. */
static int pun_short(int one) { union Pun u; u.i = one + 0x11223343; u.s[1] = 0x0102; return u.i; }
static int pun_float(int one) { union Pun u; u.i = one; u.f = 1.0f; return u.i; }
/* The reverse direction: a wide store covers a byte written before it. Byte 1 of 0x7001 is 0x70,
   not the earlier 2. */
static int pun_wide(int one) { union Pun u; u.c[1] = (unsigned char)(one + 1); u.i = one + 0x7000; return u.c[1]; }
/* b[3] is the highest byte, so 0x01020304 becomes 0x7f020304. */
static int byte_of_int(int one) { int x; unsigned char *b = (unsigned char *)&x; x = one + 0x01020303; b[3] = 0x7f; return x; }
static int float_over_int(int one) { int x; float *f = (float *)&x; x = one; *f = 2.0f; return x; }
static long long double_over_long(int one) { long long x; double *d = (double *)&x; x = one + 5; *d = -2.0; return x; }
/* Copying the whole structure replaces s.a without naming it, so the result is 30 and not 1. */
static int struct_assign(int one) { struct Pair s, t; t.a = one + 29; t.b = one; s.a = one; s = t; return s.a; }
static int struct_assign_ptr(int one) { struct Pair s, u; struct Pair *p = &s; u.a = one + 499; u.b = one; s.a = one + 1; *p = u; return s.a; }
/* Here the overwriting is done by a library call that is given only the array's address; the 5
   stored before it must read back as 0. */
static int after_memset(int one) { int big[16]; big[5] = one + 4; memset(big, 0, sizeof big); return big[5]; }
static int after_memcpy(int one) { int src[4] = {0, 0, 0, 0}; g_arr[1] = one + 5; memcpy(g_arr, src, sizeof g_arr); return g_arr[1]; }
/* The parameter itself has its address taken, so it needs a place in memory even if it arrived in
   a register. */
static int param_through_pointer(int x) { int *p = &x; x = x + 1; *p = 17; return x; }

int main(int argc, char **argv)
{
    (void)argv;
    /* Taken from argc so that the sums stored in the cases are not constants known at compile
       time. */
    int one = argc > 0 ? 1 : 0;
    struct Pair pair;
    long long wide;
    /* Each case writes the variables it reads back, so no result depends on the order in which
       these calls run. */
    long long r[] = {
        local_int(one), local_int_inc(one), local_long(one), local_short(one), local_char(one),
        global_int(one, &g_int), global_long(one, &g_long), global_short(one, &g_short), global_char(one, &g_char),
        member_b(one), member_a(one), global_member(one, &g_pair), element(one), element_next(one),
        element_indexed(one, one), global_element(one, &g_arr[2]), global_indexed(one, one),
        two_pointers(one, &pair, &pair), two_pointers_long(one, &wide, &wide), pun_byte(one), pun_short(one),
        pun_float(one), pun_wide(one), byte_of_int(one), float_over_int(one), double_over_long(one),
        struct_assign(one), struct_assign_ptr(one), after_memset(one), after_memcpy(one),
        param_through_pointer(one),
    };
    /* The number printed is the position in the list above, so new cases belong at its end.
       Negative results appear sign-extended to 64 bits: -9 from local_short prints as
       fffffffffffffff7. */
    for (unsigned i = 0; i < sizeof r / sizeof r[0]; i++)
        printf("%u: %llx\n", i, (unsigned long long)r[i]);
    return 0;
}
