/* Static data, pointers to it and a switch table: relocations of several kinds. */
#include <stdio.h>
#include <string.h>
static int table[5] = {3, 1, 4, 1, 5};
static const char* names[3] = {"one", "two", "three"};
static int* where = &table[2];
int pick(int k)
{
    switch (k) {
    case 0: return 10; case 1: return 11; case 2: return 12; case 3: return 13; case 4: return 14;
    case 5: return 15; case 6: return 16; case 7: return 17;
    }
    return -1;
}
int main(void)
{
    int s = 0;
    for (int i = 0; i < 8; i++)
        s += pick(i);
    printf("%d %d %s %d\n", s, *where, names[1], (int)strlen(names[2]));
    return 0;
}
