// ::operator new and ::operator delete without <new>: the implicit global allocation functions.
#include <stdio.h>
#include <string.h>
// Obtains raw blocks by calling the global allocation functions by name, fills them by hand and
// returns each through the matching form of delete.
struct Pt { int x, y; };
int main() {
    void *raw = ::operator new(16);
    memset(raw, 0, 16);
    ((int*)raw)[1] = 3;
    printf("%d %d\n", ((int*)raw)[0], ((int*)raw)[1]);
    ::operator delete(raw);
    // The cast creates no values, so the loop must write the elements before a[7], 49, is read.
    int *a = (int*)::operator new[](8 * sizeof(int));
    for (int i = 0; i < 8; i++) a[i] = i * i;
    printf("%d\n", a[7]);
    ::operator delete[](a);
    Pt *p = (Pt*)operator new(sizeof(Pt));
    p->x = 5; p->y = 6;
    printf("%d\n", p->x * p->y);
    operator delete(p);
    int *q = new int[3]{1, 2, 3};
    printf("%d\n", q[0] + q[1] + q[2]);
    delete[] q;
    printf("ok\n");
    return 0;
}
