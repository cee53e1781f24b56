/* One function whose body is more text than the compile keeps whole: the
   statements of each part are compiled after the text of the parts before it
   was given back. Loops, switches, gotos forward and back and a label met
   again from the end of the body read only what lies ahead. */
#include <stdio.h>

#define PART(x)                                                      \
    {                                                                \
        unsigned local_##x = step * 7u + 3u;                         \
        for (int i = 0; i < 3; i++, local_##x += 5u)                 \
            acc += local_##x ^ (unsigned)i;                          \
        int k = 0;                                                   \
        do {                                                         \
            acc = acc * 31u + (unsigned)k;                           \
        } while (++k < 2);                                           \
        switch ((step + round) % 4u) {                               \
        case 0: acc += 11u; break;                                   \
        case 1: acc ^= 0x5a5au;                                      \
        case 2: acc += local_##x; break;                             \
        default: goto skip_##x;                                      \
        }                                                            \
        acc += 1u;                                                   \
    skip_##x:                                                        \
        if (acc & 1u)                                                \
            acc >>= 1;                                               \
        else if (acc & 2u)                                           \
            acc += 3u;                                               \
        else                                                         \
            acc ^= step;                                             \
        step++;                                                      \
    }
#define TEN(p) PART(p##0) PART(p##1) PART(p##2) PART(p##3) PART(p##4) \
               PART(p##5) PART(p##6) PART(p##7) PART(p##8) PART(p##9)
#define HUNDRED(p) TEN(p##0) TEN(p##1) TEN(p##2) TEN(p##3) TEN(p##4) \
                   TEN(p##5) TEN(p##6) TEN(p##7) TEN(p##8) TEN(p##9)
#define THOUSAND(p) HUNDRED(p##0) HUNDRED(p##1) HUNDRED(p##2) HUNDRED(p##3) HUNDRED(p##4) \
                    HUNDRED(p##5) HUNDRED(p##6) HUNDRED(p##7) HUNDRED(p##8) HUNDRED(p##9)

static unsigned long_body(unsigned seed)
{
    unsigned acc = seed, step = 0, round = 0;
again:
    round++;
    THOUSAND(a) THOUSAND(b) THOUSAND(c)
    printf("round %u: step %u acc %u\n", round, step, acc);
    if (round < 2)
        goto again;
    return acc;
}

int main(void)
{
    printf("result %u\n", long_body(12345u));
    return 0;
}
