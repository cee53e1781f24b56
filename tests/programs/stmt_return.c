/*
 * Passes values through functions whose result type is often narrower, wider or differently signed
 * than the argument, so the conversion happens in the return itself. Further functions return the
 * outcome of conditions, early exits and nested blocks. main prints the results and compares
 * nothing, so they must be judged from the output.
 */
#include <stdio.h>

/* Return of every integer and pointer type: each value is converted to the
   declared result type on the way out. */
char ret_char(int v) { return v; }
/* 200 does not fit and comes back as 200 - 256 = -56 on the usual 8-bit two's complement char. */
signed char ret_schar(int v) { return v; }
unsigned char ret_uchar(int v) { return v; }
short ret_short(int v) { return v; }
/* Reduced modulo 65536 with a 16-bit short: -1 gives 65535 and 70000 gives 4464. */
unsigned short ret_ushort(int v) { return v; }
/* Keeps the low 32 bits, so 0x100000005 comes back as 5. */
int ret_int(long long v) { return v; }
unsigned ret_uint(long long v) { return v; }
long ret_long(int v) { return v; }
long long ret_llong(int v) { return v; }
/* The sign is extended before the value is taken as unsigned, so -1 gives 18446744073709551615. */
unsigned long long ret_ullong(int v) { return v; }
long long ret_big(void) { return 0x123456789ALL; }
/* Conversion to _Bool tests against zero instead of cutting off bits, so 7 and -1 both give 1. */
_Bool ret_bool(int v) { return v; }
_Bool ret_bool_ptr(char* p) { return p; }
unsigned long ret_ulong(int v) { return v; }
/* Where wchar_t has 16 bits, as on Windows, 0x10041 is cut to 0x41 and prints as 65. */
wchar_t ret_wchar(int v) { return v; }
char* ret_ptr(char* p, int i) { return p + i; }
int* ret_null(void) { return 0; }
void ret_void(int* counter, int v)
{
    if (v < 0)
        return;
    *counter += v;
}
int ret_cond(int v)
{
    if (v > 3)
        return v * 2;
    return -v;
}
/* Results of conditions made of jumps, of a comma, of ?:. */
int in_range(int a, int b) { return a < b && b < 10; }
int either(int a, int b) { return a == 1 || b == 2; }
int notnot(int a) { return !!a; }
long long lcmp(long long a, long long b) { return a > b; }
/* The comma completes the increment before a * 2 is evaluated, so 4 gives 10. */
int comma(int a) { return a++, a * 2; }
_Bool bool_and(int a, int b) { return a && b; }
/* Zero selects -1; otherwise the result is 0 or 1, as with 2 and 7. */
int cond(int a) { return a ? a > 5 || a < -5 : -1; }

int ret_nested(int v)
{
    {
        {
            if (v)
                return v + 1;
        }
    }
    return 0;
}

int main()
{
    char* text = "abcdefg";
    int counter = 0;
    printf("char %d %d\n", ret_char(65), ret_char(300));
    printf("schar %d\n", ret_schar(200));
    printf("uchar %d %d\n", ret_uchar(200), ret_uchar(-1));
    printf("short %d %d\n", ret_short(40000), ret_short(-7));
    printf("ushort %d %d\n", ret_ushort(-1), ret_ushort(70000));
    printf("int %d\n", ret_int(0x100000005LL));
    printf("uint %u\n", ret_uint(-2));
    printf("long %ld\n", ret_long(-123456));
    printf("llong %lld\n", ret_llong(-5));
    printf("ullong %llu\n", ret_ullong(-1));
    printf("big %lld\n", ret_big());
    printf("ptr %c %d\n", *ret_ptr(text, 3), ret_null() == 0);
    printf("bool %d %d %d %d\n", ret_bool(7), ret_bool(0), ret_bool(-1), ret_bool_ptr(text));
    printf("ulong %lu wchar %d\n", ret_ulong(-1), (int)ret_wchar(0x10041));
    ret_void(&counter, 5);
    /* The negative value takes the early return, so the counter ends at 5 + 7 = 12. */
    ret_void(&counter, -1);
    ret_void(&counter, 7);
    printf("void %d\n", counter);
    printf("cond %d %d\n", ret_cond(5), ret_cond(2));
    printf("nested %d %d\n", ret_nested(4), ret_nested(0));
    printf("conditions %d %d %d %d %d %d %lld %d %d %d %d %d %d\n", in_range(1, 5), in_range(1, 12), either(0, 2),
           either(0, 0), notnot(9), notnot(0), lcmp(5, 3), comma(4), bool_and(3, 4), bool_and(3, 0), cond(7),
           cond(2), cond(0));
    return 0;
}
