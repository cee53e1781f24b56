// Functions and lambdas of every way an argument arrives (in a register or on the stack;
// integer, floating, pointer, structure by address, this and a hidden result pointer),
// a hundred of them made while the bodies compile: each reads its arguments where it
// stored them on entry.
#include <stdio.h>

struct Pair {
    int a, b;
};
struct Big {
    long long x, y, z;
};

struct Acc {
    long long total;
    void add(char c, short s, long long v, double d, float f, Pair p, const int* q)
    {
        // The floating terms are scaled and truncated one by one, so the sum itself stays in
        // integers. The macro passes multiples of 0.25 and 0.5, which the factors 4 and 2 turn
        // into whole numbers.
        total += c + s + v + (long long)(d * 4) + (long long)(f * 2) + p.a * p.b + *q;
    }
    Big spread(int k, double d) const
    {
        Big r = { total + k, (long long)(d * 8), k * 3LL };
        return r;
    }
};

static Big make(long long a, double b, Pair p, int c, int d, int e, float f, char g)
{
    // Here the two floating products are added before truncation: for n = 1, 0.5 + 2 is 2.5 and
    // counts as 2.
    Big r = { a + p.a + c + g, (long long)(b * 2 + f * 4) + p.b, d * 100LL + e };
    return r;
}

// Expects acc and group in the enclosing scope. The first lambda captures acc by reference and so
// changes the shared total; the second copies base. For n = 1 the first adds 1016 to the total and
// returns 1003 + 4 + 203 = 1210, the second gives 3 - 6 + 2 = -1, and group grows by 1209.
// Arithmetic on n needs its parentheses, because n arrives as text such as 10 + 1.
#define ONE(n)                                                                                       \
    {                                                                                                \
        auto l = [&acc](double x, int k, Pair p, float f, long long w, char c, short s, const int* q) { \
            acc.add(c, s, w + k, x, f, p, q);                                                        \
            Big b = make(w, x, p, k, k + 1, k + 2, f, c);                                            \
            return b.x + b.y + b.z;                                                                  \
        };                                                                                           \
        int base = n;                                                                                \
        auto m = [base](Pair p, double d) {                                                          \
            Big r = { p.a * 2LL + base, p.b * 3LL, (long long)(d * 16) };                            \
            return r;                                                                                \
        };                                                                                           \
        int q = (n) * 7;                                                                             \
        Pair p = { n, (n) % 5 + 1 };                                                                 \
        Big r = m(p, (n) * 0.125);                                                                   \
        group += l((n) * 0.25, n, p, (n) * 0.5f, (n) * 1000LL, (char)((n) % 100), (short)((n) * 3), &q); \
        group += r.x - r.y + r.z;                                                                    \
    }
// Each use has its own group, while acc.total runs on, so an error in one block also shows in the
// totals of those after it.
#define TEN(n)                                                                                       \
    {                                                                                                \
        long long group = 0;                                                                         \
        ONE(n) ONE(n + 1) ONE(n + 2) ONE(n + 3) ONE(n + 4) ONE(n + 5) ONE(n + 6) ONE(n + 7) ONE(n + 8) \
        ONE(n + 9)                                                                                   \
        printf("lambdas %d to %d: %lld, total %lld\n", n, n + 9, group, acc.total);                  \
    }

int main()
{
    // The macros refer to this variable by name, so renaming it breaks them.
    Acc acc = { 0 };
    TEN(0) TEN(10) TEN(20) TEN(30) TEN(40) TEN(50) TEN(60) TEN(70) TEN(80) TEN(90)
    Big s = acc.spread(5, 1.5);
    // The last two members do not depend on the total: 1.5 * 8 is 12 and 5 * 3 is 15.
    printf("spread: %lld %lld %lld\n", s.x, s.y, s.z);
    return 0;
}
