// new T[n]() and new T[n]{}: scalars, pointers and aggregates zeroed, classes with constructors built.
#include <stdio.h>
#include <string.h>
struct P { int a; double b; char c[3]; };
struct C { int v; C() : v(7) {} };
int main() {
    int n = 5;
    // dirty the heap first so that zeros are not there by chance
    for (int k = 0; k < 8; k++) { char* junk = new char[256]; memset(junk, 0x5A, 256); delete[] junk; }
    int* a = new int[n]();
    long long* b = new long long[n]{};
    double* d = new double[3]();
    P* p = new P[n]();
    C* c = new C[n]();
    int* e = new int[0]();
    char** s = new char*[4]();
    int bad = 0;
    for (int i = 0; i < n; i++) {
        if (a[i] || b[i] || p[i].a || p[i].b != 0.0 || p[i].c[0] || p[i].c[2] || c[i].v != 7) bad++;
    }
    for (int i = 0; i < 3; i++) if (d[i] != 0.0) bad++;
    for (int i = 0; i < 4; i++) if (s[i]) bad++;
    printf("value-initialised arrays: %s\n", bad ? "failed" : "ok");
    a[4] = 3; printf("%d %d\n", a[0], a[4]);
    delete[] a; delete[] b; delete[] d; delete[] p; delete[] c; delete[] e; delete[] s;
    return 0;
}
