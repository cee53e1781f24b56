// A global operator new and delete declared before use and defined after it.
#include <stdio.h>
#include <stdlib.h>
#include <new>
static int news, dels;
void *operator new(size_t n);
void operator delete(void *p);
struct S { int a; S() : a(3) {} };
int main() {
    S *s = new S;
    int *i = new int(4);
    char buf[16];
    int *pl = new (buf) int(5);
    S *nt = new (std::nothrow) S;
    printf("%d %d %d %d %d\n", s->a, *i, *pl, nt->a, news);
    delete s; delete i; delete nt;
    printf("%d\n", dels);
    return 0;
}
void *operator new(size_t n) { news++; return malloc(n); }
void operator delete(void *p) { dels++; free(p); }
