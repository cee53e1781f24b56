/* Statements over arrays, static locals and globals: a switch on an element,
   loops indexed by and stopping at array values. */
#include <stdio.h>
static int table[6] = { 3, 1, 4, 1, 5, 9 };
int counter = 0;
int classify(int v)
{
    static int calls = 0;
    calls++;
    switch (table[v % 6]) {
    case 1: return 10 + calls;
    case 3: case 4: return 20;
    case 5: counter++; break;
    default: return -1;
    }
    return counter;
}
int main()
{
    int i, sum = 0;
    int local[4] = { 2, 4, 6, 8 };
    for (i = 0; i < 12; i++)
        sum += classify(i);
    i = 0;
    while (local[i] != 6)
        i++;
    do sum += local[--i]; while (i > 0);
    printf("%d %d %d\n", sum, counter, i);
    return 0;
}
