/* Many string literals: equal texts, texts met first inside sizeof (whose
   literals are taken back), and a thousand distinct ones from macros. */
#include <stdio.h>
#include <string.h>

/* Fills two tables from the same thousand macro-built literals, "k000" to "k999", and compares
   entry i of each with the text sprintf makes. The texts of the first table are folded into one
   unsigned sum that is printed at the end. Before the loops, main takes the sizes of some literals
   and then uses the same texts through pointers. */
#define STR(x) #x
#define L0(p) STR(p##0), STR(p##1), STR(p##2), STR(p##3), STR(p##4), STR(p##5), STR(p##6), STR(p##7), STR(p##8), STR(p##9)
#define L1(p) L0(p##0), L0(p##1), L0(p##2), L0(p##3), L0(p##4), L0(p##5), L0(p##6), L0(p##7), L0(p##8), L0(p##9)
#define L2(p) L1(p##0), L1(p##1), L1(p##2), L1(p##3), L1(p##4), L1(p##5), L1(p##6), L1(p##7), L1(p##8), L1(p##9)

static const char* first[] = {L2(k)};
static const char* again[] = {L2(k)};

static unsigned checksum(const char* s)
{
    unsigned h = 0;
    while (*s)
        h = h * 31 + (unsigned char)*s++;
    return h;
}

int main(void)
{
    int bad = 0, i;
    unsigned sum = 0;
    /* sizeof counts the terminator: 14 characters give 15 here, and the joined pair below gives 6
       + 7 + 1 = 14. */
    int n = (int)sizeof("only in sizeof");
    int m = (int)sizeof("shared" "-joined");
    const char* after = "only in sizeof";
    const char* other = "taken back";
    const char* joined = "shared-joined";
    printf("%d %d [%s] [%s] [%s]\n", n, m, after, other, joined);
    for (i = 0; i < 1000; i++) {
        char want[8];
        sprintf(want, "k%03d", i);
        if (strcmp(first[i], want) != 0 || strcmp(again[i], want) != 0) {
            printf("bad %d: %s %s\n", i, first[i], again[i]);
            bad++;
        }
        sum += checksum(first[i]);
    }
    for (i = 0; i < 4; i++) {
        const char* s = i & 1 ? "odd" : "even";
        const char* t = i & 2 ? "even" : "odd";
        sum += checksum(s) * (i + 1) + checksum(t);
    }
    printf("%u %s %s %s\n", sum, "", "k000", "k999");
    printf("%s\n", bad ? "failed" : "ok");
    return 0;
}
