/*
 * Each from_ function adds x and zero, casts the sum to its source type, converts that to ten
 * types and prints a tag and the ten results on one line. Integer results are widened to long long
 * or unsigned long long for printing, which makes sign and zero extension visible, while float and
 * double results go through pf and pd. main gives the same twenty integers to each of the eight
 * integer functions and the same twenty-five floating values to from_f and from_d, so lines can be
 * compared across source types. Nothing is checked in the code: the printed text is the result.
 */
#include <stdio.h>

// Every pair of conversions on values computed in registers: each source
// value is narrowed to its type by a cast of a sum, then converted to every
// type; results wider than 1e15 (1e8 for floats) show their bits.

void pd(double d)
{
    void* v = &d;
    unsigned long long* bits = v;
    // The comparisons are both false for a NaN, which therefore prints as bits. -2^63 is far below
    // the range and shows as #c3e0000000000000, while 2147483647 is printed in decimal.
    if (d > -1e15 && d < 1e15)
        printf(" %.17g", d);
    else
        printf(" #%llx", *bits);
}

void pf(float f)
{
    void* v = &f;
    unsigned* bits = v;
    double d = f;
    // The test is on the float itself, after any rounding: 4294967295 has already become 2^32 and
    // shows as #4f800000.
    if (f > -1e8f && f < 1e8f)
        printf(" %.9g", d);
    else
        printf(" #%x", *bits);
}

// The inner cast keeps the low 8 bits of the 64-bit sum. With a signed plain char, 255 and 65535
// both become -1, and 256 becomes 0.
void from_c(long long x, int zero)
{
    printf("c");
    // Read the casts from the right: the sum becomes the source type, then the target type, and
    // the leftmost cast only fits the result to the printf format. Changing the order of the first
    // two would test another conversion.
    printf(" %lld", (long long)(char)(char)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned char)(char)(x + zero));
    printf(" %lld", (long long)(short)(char)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned short)(char)(x + zero));
    printf(" %lld", (long long)(int)(char)(x + zero));
    // The cast to unsigned stops the sign extension at 32 bits, so a char of -1 prints 4294967295
    // here and 18446744073709551615 in the unsigned long long column.
    printf(" %llu", (unsigned long long)(unsigned)(char)(x + zero));
    printf(" %lld", (long long)(long long)(char)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned long long)(char)(x + zero));
    pf((float)(char)(x + zero));
    pd((double)(char)(x + zero));
    printf("\n");
}

// The low byte is taken as 0 to 255: -129 ends in the byte 0x7F and gives 127, and -1 gives 255 in
// all the wider columns.
void from_uc(long long x, int zero)
{
    printf("uc");
    // The same byte read as signed: 0x123456789A ends in 0x9A, which is 154 as unsigned char and
    // -102 as a signed char.
    printf(" %lld", (long long)(char)(unsigned char)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned char)(unsigned char)(x + zero));
    printf(" %lld", (long long)(short)(unsigned char)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned short)(unsigned char)(x + zero));
    printf(" %lld", (long long)(int)(unsigned char)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned)(unsigned char)(x + zero));
    printf(" %lld", (long long)(long long)(unsigned char)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned long long)(unsigned char)(x + zero));
    pf((float)(unsigned char)(x + zero));
    pd((double)(unsigned char)(x + zero));
    printf("\n");
}

// The low 16 bits are kept and their top bit is the sign. 65535 becomes -1, while 65536 becomes 0.
void from_s(long long x, int zero)
{
    printf("s");
    printf(" %lld", (long long)(char)(short)(x + zero));
    // Only the low byte of the short survives: 32767 is 0x7FFF and gives 255, and -32768 is 0x8000
    // and gives 0.
    printf(" %llu", (unsigned long long)(unsigned char)(short)(x + zero));
    printf(" %lld", (long long)(short)(short)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned short)(short)(x + zero));
    printf(" %lld", (long long)(int)(short)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned)(short)(x + zero));
    printf(" %lld", (long long)(long long)(short)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned long long)(short)(x + zero));
    pf((float)(short)(x + zero));
    pd((double)(short)(x + zero));
    printf("\n");
}

// The low 16 bits are widened with zeros, so -129 becomes 65407 and stays so in int, unsigned and
// the 64-bit types.
void from_us(long long x, int zero)
{
    printf("us");
    printf(" %lld", (long long)(char)(unsigned short)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned char)(unsigned short)(x + zero));
    // Here the top bit turns into a sign again: an unsigned short of 65535 prints -1, though the
    // int column shows 65535.
    printf(" %lld", (long long)(short)(unsigned short)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned short)(unsigned short)(x + zero));
    printf(" %lld", (long long)(int)(unsigned short)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned)(unsigned short)(x + zero));
    printf(" %lld", (long long)(long long)(unsigned short)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned long long)(unsigned short)(x + zero));
    pf((float)(unsigned short)(x + zero));
    pd((double)(unsigned short)(x + zero));
    printf("\n");
}

// The low 32 bits are kept: 4294967295 becomes -1, and 0x123456789A loses its top byte and becomes
// 0x3456789A, or 878082202. Its short result is then 0x789A, or 30874.
void from_i(long long x, int zero)
{
    printf("i");
    printf(" %lld", (long long)(char)(int)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned char)(int)(x + zero));
    printf(" %lld", (long long)(short)(int)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned short)(int)(x + zero));
    printf(" %lld", (long long)(int)(int)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned)(int)(x + zero));
    printf(" %lld", (long long)(long long)(int)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned long long)(int)(x + zero));
    // 2147483647 needs 31 bits, more than a float's 24, and rounds to 2^31. The double on the next
    // line holds it exactly.
    pf((float)(int)(x + zero));
    pd((double)(int)(x + zero));
    printf("\n");
}

// The low 32 bits are read without a sign, so -1 becomes 4294967295 and stays positive in long
// long, but returns to -1 in the int column.
void from_u(long long x, int zero)
{
    printf("u");
    printf(" %lld", (long long)(char)(unsigned)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned char)(unsigned)(x + zero));
    printf(" %lld", (long long)(short)(unsigned)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned short)(unsigned)(x + zero));
    printf(" %lld", (long long)(int)(unsigned)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned)(unsigned)(x + zero));
    printf(" %lld", (long long)(long long)(unsigned)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned long long)(unsigned)(x + zero));
    // The value has to be converted as unsigned: 4294967295 rounds to 2^32, where a signed reading
    // would give -1.
    pf((float)(unsigned)(x + zero));
    pd((double)(unsigned)(x + zero));
    printf("\n");
}

// The sum already has this type, so the inner cast changes nothing. 4294967296 has its low 32 bits
// clear: the columns up to unsigned print 0, the 64-bit ones the full value.
void from_ll(long long x, int zero)
{
    printf("ll");
    printf(" %lld", (long long)(char)(long long)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned char)(long long)(x + zero));
    printf(" %lld", (long long)(short)(long long)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned short)(long long)(x + zero));
    printf(" %lld", (long long)(int)(long long)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned)(long long)(x + zero));
    printf(" %lld", (long long)(long long)(long long)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned long long)(long long)(x + zero));
    // The largest long long rounds up to 2^63 in both formats, shown as #5f000000 by pf and
    // #43e0000000000000 by pd.
    pf((float)(long long)(x + zero));
    pd((double)(long long)(x + zero));
    printf("\n");
}

// Negative inputs become large positive values modulo 2^64: -1 is 18446744073709551615, which the
// long long column turns back into -1.
void from_ull(long long x, int zero)
{
    printf("ull");
    printf(" %lld", (long long)(char)(unsigned long long)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned char)(unsigned long long)(x + zero));
    printf(" %lld", (long long)(short)(unsigned long long)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned short)(unsigned long long)(x + zero));
    printf(" %lld", (long long)(int)(unsigned long long)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned)(unsigned long long)(x + zero));
    printf(" %lld", (long long)(long long)(unsigned long long)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned long long)(unsigned long long)(x + zero));
    // An input with the top bit set must not come out negative. For -1 the value is 2^64 - 1,
    // which rounds to 2^64: #5f800000 here and #43f0000000000000 as a double.
    pf((float)(unsigned long long)(x + zero));
    pd((double)(unsigned long long)(x + zero));
    printf("\n");
}

// The sum is formed in double and rounded to float before the conversion, so the integer columns
// truncate the rounded value. 2147483647.5 becomes 2147483648.0f and prints 2147483648 as a long
// long, where from_d prints 2147483647.
void from_f(double x, int zero)
{
    printf("f");
    printf(" %lld", (long long)(char)(float)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned char)(float)(x + zero));
    printf(" %lld", (long long)(short)(float)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned short)(float)(x + zero));
    printf(" %lld", (long long)(int)(float)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned)(float)(x + zero));
    printf(" %lld", (long long)(long long)(float)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned long long)(float)(x + zero));
    pf((float)(float)(x + zero));
    // Widening adds no error and exposes the float's own: 127.9 prints as 127.90000152587891.
    pd((double)(float)(x + zero));
    printf("\n");
}

// The sum is converted straight from double. The fraction is cut towards zero, so -1.5 gives -1
// and 300.25 gives 300 in short.
void from_d(double x, int zero)
{
    printf("d");
    printf(" %lld", (long long)(char)(double)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned char)(double)(x + zero));
    printf(" %lld", (long long)(short)(double)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned short)(double)(x + zero));
    printf(" %lld", (long long)(int)(double)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned)(double)(x + zero));
    printf(" %lld", (long long)(long long)(double)(x + zero));
    printf(" %llu", (unsigned long long)(unsigned long long)(double)(x + zero));
    pf((float)(double)(x + zero));
    pd((double)(double)(x + zero));
    printf("\n");
}

// zero is 0 in each call, so the sum equals the first argument. An input added for one source type
// has to be added for the others to keep their lines comparable.
int main()
{
    from_c(0, 0);
    from_c(-1, 0);
    from_c(1, 0);
    from_c(127, 0);
    from_c(-128, 0);
    from_c(255, 0);
    from_c(256, 0);
    from_c(-129, 0);
    from_c(32767, 0);
    from_c(-32768, 0);
    from_c(65535, 0);
    from_c(65536, 0);
    from_c(2147483647, 0);
    from_c(-2147483648LL, 0);
    from_c(4294967295LL, 0);
    from_c(4294967296LL, 0);
    // The bytes of this value all differ, so the output shows which ones a narrowing keeps.
    from_c(0x123456789ALL, 0);
    from_c(-0x123456789ALL, 0);
    from_c(0x7FFFFFFFFFFFFFFFLL, 0);
    from_c(-0x7FFFFFFFFFFFFFFFLL - 1, 0);
    from_uc(0, 0);
    from_uc(-1, 0);
    from_uc(1, 0);
    from_uc(127, 0);
    from_uc(-128, 0);
    from_uc(255, 0);
    from_uc(256, 0);
    from_uc(-129, 0);
    from_uc(32767, 0);
    from_uc(-32768, 0);
    from_uc(65535, 0);
    from_uc(65536, 0);
    from_uc(2147483647, 0);
    from_uc(-2147483648LL, 0);
    from_uc(4294967295LL, 0);
    from_uc(4294967296LL, 0);
    from_uc(0x123456789ALL, 0);
    from_uc(-0x123456789ALL, 0);
    from_uc(0x7FFFFFFFFFFFFFFFLL, 0);
    from_uc(-0x7FFFFFFFFFFFFFFFLL - 1, 0);
    from_s(0, 0);
    from_s(-1, 0);
    from_s(1, 0);
    from_s(127, 0);
    from_s(-128, 0);
    from_s(255, 0);
    from_s(256, 0);
    from_s(-129, 0);
    from_s(32767, 0);
    from_s(-32768, 0);
    from_s(65535, 0);
    from_s(65536, 0);
    from_s(2147483647, 0);
    from_s(-2147483648LL, 0);
    from_s(4294967295LL, 0);
    from_s(4294967296LL, 0);
    from_s(0x123456789ALL, 0);
    from_s(-0x123456789ALL, 0);
    from_s(0x7FFFFFFFFFFFFFFFLL, 0);
    from_s(-0x7FFFFFFFFFFFFFFFLL - 1, 0);
    from_us(0, 0);
    from_us(-1, 0);
    from_us(1, 0);
    from_us(127, 0);
    from_us(-128, 0);
    from_us(255, 0);
    from_us(256, 0);
    from_us(-129, 0);
    from_us(32767, 0);
    from_us(-32768, 0);
    from_us(65535, 0);
    from_us(65536, 0);
    from_us(2147483647, 0);
    from_us(-2147483648LL, 0);
    from_us(4294967295LL, 0);
    from_us(4294967296LL, 0);
    from_us(0x123456789ALL, 0);
    from_us(-0x123456789ALL, 0);
    from_us(0x7FFFFFFFFFFFFFFFLL, 0);
    from_us(-0x7FFFFFFFFFFFFFFFLL - 1, 0);
    from_i(0, 0);
    from_i(-1, 0);
    from_i(1, 0);
    from_i(127, 0);
    from_i(-128, 0);
    from_i(255, 0);
    from_i(256, 0);
    from_i(-129, 0);
    from_i(32767, 0);
    from_i(-32768, 0);
    from_i(65535, 0);
    from_i(65536, 0);
    from_i(2147483647, 0);
    from_i(-2147483648LL, 0);
    from_i(4294967295LL, 0);
    from_i(4294967296LL, 0);
    from_i(0x123456789ALL, 0);
    from_i(-0x123456789ALL, 0);
    from_i(0x7FFFFFFFFFFFFFFFLL, 0);
    from_i(-0x7FFFFFFFFFFFFFFFLL - 1, 0);
    from_u(0, 0);
    from_u(-1, 0);
    from_u(1, 0);
    from_u(127, 0);
    from_u(-128, 0);
    from_u(255, 0);
    from_u(256, 0);
    from_u(-129, 0);
    from_u(32767, 0);
    from_u(-32768, 0);
    from_u(65535, 0);
    from_u(65536, 0);
    from_u(2147483647, 0);
    from_u(-2147483648LL, 0);
    from_u(4294967295LL, 0);
    from_u(4294967296LL, 0);
    from_u(0x123456789ALL, 0);
    from_u(-0x123456789ALL, 0);
    from_u(0x7FFFFFFFFFFFFFFFLL, 0);
    from_u(-0x7FFFFFFFFFFFFFFFLL - 1, 0);
    from_ll(0, 0);
    from_ll(-1, 0);
    from_ll(1, 0);
    from_ll(127, 0);
    from_ll(-128, 0);
    from_ll(255, 0);
    from_ll(256, 0);
    from_ll(-129, 0);
    from_ll(32767, 0);
    from_ll(-32768, 0);
    from_ll(65535, 0);
    from_ll(65536, 0);
    from_ll(2147483647, 0);
    from_ll(-2147483648LL, 0);
    from_ll(4294967295LL, 0);
    from_ll(4294967296LL, 0);
    from_ll(0x123456789ALL, 0);
    from_ll(-0x123456789ALL, 0);
    from_ll(0x7FFFFFFFFFFFFFFFLL, 0);
    from_ll(-0x7FFFFFFFFFFFFFFFLL - 1, 0);
    from_ull(0, 0);
    from_ull(-1, 0);
    from_ull(1, 0);
    from_ull(127, 0);
    from_ull(-128, 0);
    from_ull(255, 0);
    from_ull(256, 0);
    from_ull(-129, 0);
    from_ull(32767, 0);
    from_ull(-32768, 0);
    from_ull(65535, 0);
    from_ull(65536, 0);
    from_ull(2147483647, 0);
    from_ull(-2147483648LL, 0);
    from_ull(4294967295LL, 0);
    from_ull(4294967296LL, 0);
    from_ull(0x123456789ALL, 0);
    from_ull(-0x123456789ALL, 0);
    from_ull(0x7FFFFFFFFFFFFFFFLL, 0);
    from_ull(-0x7FFFFFFFFFFFFFFFLL - 1, 0);
    from_f(0.0, 0);
    // zero is converted to +0.0, and -0.0 + 0.0 is +0.0 in the default rounding mode, so this line
    // prints the same as the one before it.
    from_f(-0.0, 0);
    from_f(0.75, 0);
    from_f(-0.75, 0);
    from_f(1.5, 0);
    from_f(-1.5, 0);
    from_f(127.9, 0);
    from_f(-128.9, 0);
    from_f(255.5, 0);
    from_f(300.25, 0);
    from_f(-300.25, 0);
    from_f(32767.5, 0);
    from_f(65535.75, 0);
    from_f(-65536.5, 0);
    from_f(2147483647.5, 0);
    from_f(-2147483648.0, 0);
    from_f(4294967295.0, 0);
    from_f(4294967296.0, 0);
    // The literal is 2^53 + 1, which no double holds, so the argument is already 2^53 before the
    // call.
    from_f(9007199254740993.0, 0);
    from_f(9223372036854775807.0, 0);
    from_f(9223372036854775808.0, 0);
    from_f(-9223372036854775808.0, 0);
    from_f(1e19, 0);
    from_f(1.8446744073709550e19, 0);
    from_f(16777217.0, 0);
    from_d(0.0, 0);
    from_d(-0.0, 0);
    from_d(0.75, 0);
    from_d(-0.75, 0);
    from_d(1.5, 0);
    from_d(-1.5, 0);
    from_d(127.9, 0);
    from_d(-128.9, 0);
    from_d(255.5, 0);
    from_d(300.25, 0);
    from_d(-300.25, 0);
    from_d(32767.5, 0);
    from_d(65535.75, 0);
    from_d(-65536.5, 0);
    from_d(2147483647.5, 0);
    from_d(-2147483648.0, 0);
    from_d(4294967295.0, 0);
    from_d(4294967296.0, 0);
    from_d(9007199254740993.0, 0);
    from_d(9223372036854775807.0, 0);
    from_d(9223372036854775808.0, 0);
    from_d(-9223372036854775808.0, 0);
    from_d(1e19, 0);
    // The nearest double is 2^64 - 2048, so the unsigned long long column prints
    // 18446744073709549568.
    from_d(1.8446744073709550e19, 0);
    // Above 2^24 floats are 2 apart: this prints 16777217 as an integer, while from_f prints
    // 16777216.
    from_d(16777217.0, 0);
    return 0;
}
