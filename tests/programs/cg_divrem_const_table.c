/* Division and remainder by constant divisors in int, unsigned, long long and
   unsigned long long: every dividend of a table by every divisor of a table,
   each result checked against the same operation by a divisor the compiler
   cannot see, and a hash of the results printed per divisor.  Then the
   operand shapes around a division (memory, register, expression, arguments
   in rdx), a constant divided by a variable, and folds of two constants. */
#include <limits.h>
#include <stdio.h>

/* Counts mismatches found inside ROW; shapes and constant_dividends only print and never add to
   it. */
static int failures;

/* Values cluster around powers of two and the int limits, where rounding slips show: divided by
   4096, -4095 gives 0 and -4096 gives -1, while a bare arithmetic shift would give -1 for both.
   ROW's hash depends on order, so adding or moving an entry changes the hashes printed for int. */
static const int ints[] = {
    0, 1, -1, 2, -2, 3, -3, 5, 7, -7, 9, 10, 99, 100, -100, 101, 640, 641, 642, 1000, -1001,
    4095, 4096, 4097, -4095, -4096, -4097, 65535, 65536, -65537, 123456789, -987654321,
    0x3FFFFFFF, 0x40000000, 0x40000001, -0x40000000, INT_MAX, INT_MAX - 1, INT_MIN, INT_MIN + 1,
    0x5DEECE66, -0x2545F491, 1103515245, -12345, 2000000011,
};

/* From 0x80000000 up the top bit is set, so a signed division would go wrong: 0x80000000u / 3 is
   715827882, not a negative number. */
static const unsigned uints[] = {
    0u, 1u, 2u, 3u, 5u, 7u, 10u, 99u, 100u, 641u, 4095u, 4096u, 4097u, 65535u, 65536u, 65537u,
    123456789u, 0x7FFFFFFEu, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 3000000000u, 0xDEADBEEFu,
    2654435769u, 0xFFFFFFFDu, 0xFFFFFFFEu, 0xFFFFFFFFu,
};

/* The casts come before the arithmetic because INT_MIN - 1 and INT_MAX + 1 would overflow in int.
   Values on both sides of 2^32 make the upper and lower halves matter together. */
static const long long llongs[] = {
    0, 1, -1, 2, -2, 3, -3, 7, -7, 100, -100, 641, 4095, 4096, -4096, -4097,
    INT_MAX, INT_MIN, (long long)INT_MIN - 1, (long long)INT_MAX + 1, 0xFFFFFFFFLL, 0x100000000LL,
    0x100000001LL, -0x100000000LL, -0x100000001LL, 0xFFFFFFFFFFLL, 1234567890123LL, -1234567890123LL,
    0x4000000000000000LL, -0x4000000000000000LL, LLONG_MAX, LLONG_MAX - 1, LLONG_MIN, LLONG_MIN + 1,
    0x5851F42D4C957F2DLL, -0x14057B7EF767814FLL, 999999999999999999LL,
};

static const unsigned long long ullongs[] = {
    0ull, 1ull, 2ull, 3ull, 7ull, 100ull, 641ull, 4096ull, 4097ull, 0x7FFFFFFFull, 0x80000000ull,
    0xFFFFFFFFull, 0x100000000ull, 0x100000001ull, 0xFFFFFFFFFFull, 1234567890123456789ull,
    0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0x8000000000000001ull, 18000000000000000000ull,
    0x9E3779B97F4A7C15ull, 0xFFFFFFFFFFFFFFFEull, 0xFFFFFFFFFFFFFFFFull,
};

/* Needs a true array, since a pointer would yield the wrong count. The cast to int keeps the
   comparison with ROW's signed i free of unsigned conversion. */
#define COUNT(a) (int)(sizeof(a) / sizeof(a[0]))

/* One divisor D over the dividends of vals, of type T; the most negative
   value minv (0 for unsigned types) is not divided by -1.  DT is the type
   and fmt the format in which the divisor is printed. */
#define ROW(T, vals, minv, DT, fmt, D)                                                       \
    do {                                                                                     \
        volatile T unseen = (D);                                                             \
        T d = unseen;                                                                        \
        unsigned long long h = 0;                                                            \
        for (int i = 0; i < COUNT(vals); i++) {                                              \
            T x = vals[i];                                                                   \
            if ((minv) != 0 && (T)(D) == (T)-1 && x == (minv))                               \
                continue;                                                                    \
            T q = x / (D), r = x % (D);                                                      \
            if (q != x / d || r != x % d) {                                                  \
                printf("FAIL %s %lld by " fmt ": %lld %lld\n", #T, (long long)x, (DT)(D),    \
                       (long long)q, (long long)r);                                          \
                failures++;                                                                  \
            }                                                                                \
            h = h * 1000003u + (unsigned long long)q;                                        \
            h = h * 1000003u + (unsigned long long)r;                                        \
        }                                                                                    \
        printf("%-18s " fmt " %08x%08x\n", #T, (DT)(D), (unsigned)(h >> 32), (unsigned)h);   \
    } while (0)

/* ROW divides by D as a constant expression and by d, which is read from a volatile, and compares
   the results. The parentheses around D matter for divisors such as (1 << 30) + 1. With INT_MIN as
   minv, the pair INT_MIN and -1 is skipped, as its quotient 2147483648 does not fit in int. */
#define IROW(D) ROW(int, ints, INT_MIN, long long, "%21lld", D)
/* A minv of 0 switches the skip off, so 0xFFFFFFFF, which equals (unsigned)-1, is still divided
   into every dividend. */
#define UROW(D) ROW(unsigned, uints, 0u, unsigned long long, "%21llu", D)
#define LROW(D) ROW(long long, llongs, LLONG_MIN, long long, "%21lld", D)
#define ULROW(D) ROW(unsigned long long, ullongs, 0ull, unsigned long long, "%21llu", D)

static void int_rows(void)
{
    IROW(1); IROW(-1); IROW(2); IROW(-2); IROW(3); IROW(-3); IROW(4); IROW(-4); IROW(5);
    IROW(6); IROW(7); IROW(-7); IROW(8); IROW(10); IROW(15); IROW(16); IROW(17); IROW(100);
    IROW(127); IROW(128); IROW(129); IROW(255); IROW(256); IROW(257); IROW(641); IROW(1000);
    IROW(1013); IROW(4096); IROW(65535); IROW(65536); IROW(65537); IROW(1 << 30);
    IROW(-(1 << 30)); IROW((1 << 30) + 1); IROW(1000000007); IROW(INT_MAX - 1); IROW(INT_MAX);
    /* INT_MIN has no positive counterpart in int. As a divisor it gives quotient 1 for itself and
       0 for every other dividend, which then is its own remainder. */
    IROW(INT_MIN); IROW(INT_MIN + 1);
}

static void unsigned_rows(void)
{
    UROW(1u); UROW(2u); UROW(3u); UROW(5u); UROW(6u); UROW(7u); UROW(8u); UROW(10u); UROW(15u);
    UROW(16u); UROW(17u); UROW(100u); UROW(255u); UROW(256u); UROW(257u); UROW(641u);
    UROW(1000u); UROW(1013u); UROW(65535u); UROW(65536u); UROW(65537u); UROW(1000000007u);
    UROW(0x7FFFFFFFu); UROW(0x80000000u); UROW(0x80000001u); UROW(3000000001u);
    /* (unsigned)INT_MIN is 0x80000000 again, reached through a conversion, so its printed row
       repeats the earlier one; (unsigned)-7 is 4294967289. */
    UROW(0xFFFFFFFEu); UROW(0xFFFFFFFFu); UROW((unsigned)INT_MIN); UROW((unsigned)-7);
}

static void long_long_rows(void)
{
    LROW(1LL); LROW(-1LL); LROW(2LL); LROW(-2LL); LROW(3LL); LROW(-3LL); LROW(5LL); LROW(6LL);
    LROW(7LL); LROW(10LL); LROW(16LL); LROW(100LL); LROW(128LL); LROW(129LL); LROW(641LL);
    /* Here and on the next line the divisors cross 2^31 and 2^32, where they stop fitting a 32-bit
       operand. */
    LROW(1000LL); LROW(4096LL); LROW(2147483647LL); LROW(2147483648LL); LROW(2147483649LL);
    LROW(-2147483648LL); LROW(4294967295LL); LROW(4294967296LL); LROW(4294967297LL);
    LROW(-4294967296LL); LROW(1LL << 40); LROW((1LL << 40) + 1); LROW(1LL << 62);
    LROW(1000000007LL); LROW(1000000000000000003LL); LROW(LLONG_MAX); LROW(LLONG_MIN);
    LROW(LLONG_MIN + 1);
}

static void unsigned_long_long_rows(void)
{
    ULROW(1ull); ULROW(2ull); ULROW(3ull); ULROW(5ull); ULROW(6ull); ULROW(7ull); ULROW(10ull);
    ULROW(16ull); ULROW(100ull); ULROW(641ull); ULROW(1000ull); ULROW(0x80000000ull);
    ULROW(0xFFFFFFFFull); ULROW(0x100000000ull); ULROW(0x100000001ull); ULROW(1ull << 40);
    ULROW(1000000007ull); ULROW(1ull << 63); ULROW((1ull << 63) + 1); ULROW(10000000000000000000ull);
    ULROW(0xFFFFFFFFFFFFFFFEull); ULROW(0xFFFFFFFFFFFFFFFFull);
}

static void show3(const char* what, long long a, long long b, long long c)
{
    printf("%s: %lld %lld %lld\n", what, a, b, c);
}

/* Divisions whose dividend is in memory, in a register variable or an
   expression, whose result is an argument while rdx holds another, and
   divisions inside divisions. */
static void shapes(void)
{
    static int tab[4] = {-1000001, 77777, INT_MIN, INT_MAX};
    static long long ltab[3] = {-5000000000LL, 9000000000000000001LL, LLONG_MIN};
    int sum = 0;
    for (int i = 0; i < 4; i++) {
        int x = tab[i];
        /* Remainders keep the dividend's sign: -1 + 7 - 8 + 7 leaves a final sum of 5. */
        sum += x % 10;
        printf("tab %d: %d %d %d %d %d %d\n", i, tab[i] / 3, tab[i] % 3, tab[i] / 8, tab[i] % 8,
               (x / 2 + 1) / 7, (x / 2 - 1) % -7);
        show3("args", x % 5, x / 3, x % 7);
        /* x % 7 lies between -6 and 6, so the last divisor lies between 2 and 14 and cannot be
           zero. */
        show3("nested", x / 3 % 5, x % 100 / 7, (x / 10) % (x % 7 + 8));
    }
    printf("sum %d\n", sum);
    for (int i = 0; i < 3; i++) {
        long long y = ltab[i];
        show3("long args", y % 1000, y / 4294967296LL, y % 4294967297LL);
        /* The cast binds before the division, so a negative y enters the third expression as 2^64
           + y. */
        show3("long nested", y / 10 % 7, y % 641 / 2, (unsigned long long)y / 3 % 1000);
    }
    /* 32-bit divisions while a 64-bit value is live (a register pair in 32-bit code). */
    for (int i = 0; i < 3; i++) {
        long long y = ltab[i];
        /* ltab has three entries and tab four, so i + 1 stays in range. */
        int x = tab[i + 1];
        long long t = y / 4 * 3 + x % 10;
        /* (x / 7) * (x % 11) is an int product, widened only afterwards, so the values in tab must
           keep it within int: INT_MIN gives -306783378 * -2 = 613566756. */
        show3("pairs", t, y / 8 - 1 + (x / 7) * (x % 11), (int)(y / 4294967296LL) / 3 + y % 5);
        /* Going through unsigned turns INT_MIN into 2147483648, whose remainder by 1000 is 648
           rather than -648. */
        show3("pairs mixed", y / 7 + x / 7, y % 10 - x % 10, (long long)(unsigned)x % 1000 * (y / 1000000));
    }
    unsigned acc = 0;
    for (unsigned v = 0; v < 200000u; v += 13u)
        acc = acc + v % 1013u + v / 7u + (v & 0xFFu) % 10u;
    printf("acc %u\n", acc);
}

/* A constant divided by a variable, and folds of two constants. */
static void constant_dividends(void)
{
    /* No zero may enter this list, and INT_MIN must stay out of the int dividends below as long as
       -1 is a divisor. */
    static const int divisors[] = {1, -1, 2, 3, -7, 10, 641, INT_MAX, INT_MIN};
    for (int i = 0; i < COUNT(divisors); i++) {
        int d = divisors[i];
        /* -7 becomes 4294967289 here, so 4000000000u / ud is 0 and the remainder is the whole
           dividend. */
        unsigned ud = (unsigned)d;
        long long ld = d;
        printf("by %d: %d %d %d %d %u %u %lld %lld\n", d, 1000 / d, -1000 % d, INT_MAX / d, -7 % d,
               4000000000u / ud, 4000000000u % ud, 9000000000000000000LL / ld, -1234567890123LL % ld);
    }
    printf("folds: %d %d %d %d %d %d\n", 7 / -2, -7 % 2, -7 / 2, INT_MIN / 7, INT_MIN % 7, INT_MIN / 2);
    /* The last two quotients are equal: the cast turns -1LL into 2^64 - 1 before dividing, and
       both give 9223372036854775807. */
    printf("folds: %u %u %lld %lld %llu %llu\n", 0xFFFFFFFFu / 3u, 0x80000000u % 10u, LLONG_MIN / 3,
           LLONG_MIN % 1000, 0xFFFFFFFFFFFFFFFFull / 2, (unsigned long long)-1LL / 2ull);
}

int main(void)
{
    int_rows();
    unsigned_rows();
    long_long_rows();
    unsigned_long_long_rows();
    shapes();
    constant_dividends();
    printf("%d failures\n", failures);
    return 0;
}
