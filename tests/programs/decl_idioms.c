/*
 * Sets up a linked list, unions, enums and a function table through file-scope initialisers, then
 * walks and prints them.
 */
#include <stdio.h>
typedef struct Node Node;
struct Node { int v; Node* next; };
typedef enum { OFF, ON } Mode;
Mode mode = ON;
typedef union { int i; char c; } Num;
Num nums[2] = {{65}, {66}};
static const char* const names[] = {"alpha", "beta"};
int f1(int x) { return x + 1; }
int f2(int x) { return x * 2; }
int (*handlers[])(int) = {f1, f2};
/* Elements may point at later elements of the array being initialised; the null in the last one
   ends the walk, with total at 6. */
Node nodes[3] = {{1, &nodes[1]}, {2, &nodes[2]}, {3, 0}};
unsigned char bytes[] = {0xff, 0x80, 7};
long counts[4];
int main()
{
    Node* n = &nodes[0];
    int total = 0;
    while (n) {
        total = total + n->v;
        n = n->next;
    }
    printf("%d %d %s %s\n", mode, total, names[0], names[1]);
    printf("%d %d %d %d\n", handlers[0](3), handlers[1](3), bytes[0], bytes[1]);
    printf("%d %d\n", (int)sizeof nums, (int)(sizeof handlers / sizeof handlers[0]));
    return 0;
}
