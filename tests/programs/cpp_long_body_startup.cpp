// A unit whose function bodies leave much room in the symbol store above its
// end: the start-up and end functions, made after the bodies, still find their
// records, and the objects built before main are destroyed after it.
#include <stdio.h>

struct Logger {
    const char* name;
    unsigned sum;
    Logger(const char* n) : name(n), sum(7u) { printf("built %s\n", name); }
    ~Logger() { printf("destroyed %s with %u\n", name, sum); }
};

static Logger first("first");
static Logger second("second");

#define PART(x)                                           \
    {                                                     \
        unsigned local_##x = step * 5u + 1u;              \
        for (int i = 0; i < 2; i++)                       \
            acc += local_##x + (unsigned)i;               \
        first.sum = first.sum * 3u + (acc & 15u);         \
        step++;                                           \
    }
#define TEN(p) PART(p##0) PART(p##1) PART(p##2) PART(p##3) PART(p##4) \
               PART(p##5) PART(p##6) PART(p##7) PART(p##8) PART(p##9)
#define HUNDRED(p) TEN(p##0) TEN(p##1) TEN(p##2) TEN(p##3) TEN(p##4) \
                   TEN(p##5) TEN(p##6) TEN(p##7) TEN(p##8) TEN(p##9)
#define THOUSAND(p) HUNDRED(p##0) HUNDRED(p##1) HUNDRED(p##2) HUNDRED(p##3) HUNDRED(p##4) \
                    HUNDRED(p##5) HUNDRED(p##6) HUNDRED(p##7) HUNDRED(p##8) HUNDRED(p##9)

static unsigned long_body(unsigned acc)
{
    unsigned step = 0;
    THOUSAND(a) THOUSAND(b)
    second.sum = step;
    return acc;
}

int main()
{
    printf("result %u\n", long_body(99u));
    return 0;
}
