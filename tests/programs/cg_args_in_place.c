/* Arguments computed from the register they are passed in (an element
   address, a scaled index, a sum), beside other arguments and nested calls;
   variables scaled by 2, 4 and 8 into themselves. */
#include <stdio.h>
#include <string.h>

struct Item {
    char name[16];
    long long value;
};

static struct Item items[6];
static int count;
static long long table[40];

static long long take(const struct Item* p) { return p->value; }
/* Weights each argument by its place, so swapped arguments give another result. */
static long long pick(long long a, long long b, long long c, long long d) { return a * 1000 + b * 100 + c * 10 + d; }
static int lower(int a, int b) { return a < b ? a : b; }
static const char* name_of(const struct Item* p) { return p->name; }

/* Returns the index of the first item with that name among the first count items, or -1 when there
   is none. */
static int find(const char* s)
{
    int i;
    for (i = 0; i < count; i++)
        if (!strcmp(items[i].name, s))
            return i;
    return -1;
}

int main(void)
{
    int i, k = 1, twice = 3, four = -5;
    long long wide = 7, total = 0;
    unsigned u = 0x40000001u;
    for (i = 0; i < 6; i++) {
        /* Names go up in threes, item0 to item15, so "item9" is found at index 3 and "item10"
           gives -1. */
        sprintf(items[i].name, "item%d", i * 3);
        items[i].value = (long long)i * i - 4;
    }
    count = 6;
    for (i = 0; i < 40; i++)
        table[i] = i * 7 - 100;
    for (i = 0; i < 6; i++) {
        total += take(&items[i]);
        total += pick(table[i * 3 + 1], table[i + 2], i, table[39 - i * 6]);
        /* find gives back 5 - i here, because the name passed is that of items[5 - i]. */
        total += lower(i * 8, find(name_of(&items[5 - i])));
        /* lower holds the index at 5, the last item, when i + 1 reaches 6. */
        total += take(&items[lower(i + 1, 5)]) * pick(i, take(&items[i]), table[i * 2], i * 4);
    }
    printf("total %lld find %d %d\n", total, find("item9"), find("item10"));
    while (k < 1000)
        k = k * 2;
    for (i = 0; i < 5; i++) {
        twice = twice * 4;
        four = four * 8;
        wide = wide * 8;
        /* Unsigned doubling wraps: 0x40000001 becomes 0x80000002 and then 4. */
        u = u * 2;
        printf("%d %d %d %lld %u\n", k, twice, four, wide, u);
    }
    k = k * 2 + k;
    wide = wide * 4 - wide;
    printf("%d %lld\n", k, wide);
    return 0;
}
