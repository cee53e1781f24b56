// A test build (zk22 -t) tracks every new and delete: the blocks still held
// at the end are listed in the memory report with the line that made them.
#include <stdio.h>

struct Point { int x, y; };

int main()
{
    Point* kept = new Point;   // never deleted: reported
    int* counts = new int[8];  // never deleted: reported
    int* scratch = new int[4];
    delete[] scratch;          // released: not reported
    kept->x = counts[0] = 1;
    printf("two blocks kept\n");
    return 0;
}
