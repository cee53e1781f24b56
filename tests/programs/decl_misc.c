/*
 * Prints values from assorted declarations: integer types of several widths, an enum with a
 * negative start, a function pointer and array parameters.
 */
#include <stdio.h>
/* The flexible array adds no elements to sizeof, which covers n alone. */
struct Flex { int n; int data[]; };
enum Color { RED = -2, GREEN, BLUE = 10 };
enum Color favourite = GREEN;
short int si = -7;
long int li = 123456;
unsigned long long ull = 18446744073709551615ull;
signed char sc = -1;
unsigned char uc = 200;
int cmp(const void* a, const void* b) { return a == b; }
int (*comparer)(const void*, const void*) = cmp;
int sum(int n, int a[]) { int s = 0; int i; for (i = 0; i < n; i++) s += a[i]; return s; }
/* The parameter is really a char**; for "xyz" the result is the code of 'y'. */
int first(char* argv[]) { char* w = argv[0]; return w[1]; }
int main()
{
    int v[4] = {1, 2, 3, 4};
    char* words[] = {"xyz", 0};
    register int r = 5;
    printf("%d %d %d %d\n", (int)sizeof(struct Flex), favourite, si, (int)li);
    printf("%d %d %d\n", ull == 18446744073709551615ull, sc, uc);
    printf("%d %d %d %d\n", comparer(v, v), sum(4, v), first(words), r);
    return 0;
}
