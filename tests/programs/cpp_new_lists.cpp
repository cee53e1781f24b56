// new T[n]{...}: the first elements from the list, the rest value-initialised; a global
// operator new, new[], delete and delete[] of the program is the one new and delete call.
#include <stdio.h>
#include <stdlib.h>
// Checks the contents of arrays made by new with initialiser lists, and which allocation function
// each expression calls. The replaced global functions count their calls in news, newas, dels and
// delas; these are never reset, so the expected values depend on the order of statements in main.
// K and KD log to order through the shared index built, which main sets back to 0 between the two.
static int fails;
// Evaluates e once and compares as long long, so a fraction would be cut off; that is why 1.5 is
// checked as d[0] * 2 == 3.
#define CHECK(e, v) do { long long _v = (long long)(e); if (_v != (long long)(v)) { printf("FAIL %s:%d %s = %lld\n", __FILE__, __LINE__, #e, _v); fails++; } } while (0)
static int news, newas, dels, delas;
void *operator new(size_t n) { news++; return malloc(n); }
void *operator new[](size_t n) { newas++; return malloc(n); }
void operator delete(void *p) { dels++; free(p); }
void operator delete[](void *p) { delas++; free(p); }
struct S { int a; S() : a(7) {} ~S() {} };
struct T { int a, b; };
static int order[16], built;
struct K { int v; K() : v(-1) { order[built++] = v; } K(int x) : v(x) { order[built++] = x; } };
struct KD { int v; KD(int x = 0) : v(x) {} ~KD() { order[built++] = 100 + v; } };
// Counts both its news and its deletes in mine, so one object's life takes it from 0 to 2.
struct Own { int z; static int mine; void *operator new(size_t n) { mine++; return malloc(n); }
             void operator delete(void *p) { mine++; free(p); } };
int Own::mine;
int main() {
    int n = 4;
    int *p = new int[n]{1, 2};
    CHECK(p[0], 1); CHECK(p[1], 2); CHECK(p[2], 0); CHECK(p[3], 0);
    CHECK(newas, 1);
    delete[] p;
    CHECK(delas, 1);
    int *q = new int(5);
    CHECK(*q, 5); CHECK(news, 1);
    delete q;
    CHECK(dels, 1);
    S *s = new S[3];
    CHECK(s[2].a, 7); CHECK(newas, 2);
    delete[] s;
    CHECK(delas, 2);
    T *t = new T[3]{{1, 2}, {3, 4}};
    CHECK(t[1].b, 4); CHECK(t[2].a, 0);
    delete[] t;
    void *raw = ::operator new(16);
    CHECK(news, 2);
    ::operator delete(raw);
    CHECK(dels, 2);
    double *d = new double[3]{1.5};
    CHECK(d[0] * 2, 3); CHECK(d[2], 0);
    delete[] d;
    int m = 5;
    // Three elements come from the list and the other two from K(), so order holds 7, 8, 9, -1,
    // -1.
    K *ks = new K[m]{7, K(8), {9}};
    CHECK(built, 5);
    CHECK(order[0] * 100 + order[1] * 10 + order[2], 789);
    CHECK(order[3], -1); CHECK(order[4], -1); CHECK(ks[4].v, -1); CHECK(ks[2].v, 9);
    delete[] ks;
    built = 0;
    KD *kd = new KD[3]{4, 5};
    CHECK(kd[0].v + kd[1].v + kd[2].v, 9);
    delete[] kd;
    CHECK(built, 3);
    // Elements are destroyed last to first: the defaulted 0, then 5, then 4, each logged with 100
    // added.
    CHECK(order[0], 100); CHECK(order[1], 105); CHECK(order[2], 104);
    T *tt = new T[m]{{5, 6}};
    CHECK(tt[0].a + tt[0].b, 11); CHECK(tt[4].a + tt[4].b, 0);
    delete[] tt;
    char *cs = new char[4]{'a', 'b'};
    CHECK(cs[1], 'b'); CHECK(cs[3], 0);
    delete[] cs;
    long long *ls = new long long[m]{1LL << 40, -1};
    CHECK(ls[0] >> 40, 1); CHECK(ls[1], -1); CHECK(ls[4], 0);
    delete[] ls;
    int **pp = new int*[2]{&n, nullptr};
    CHECK(*pp[0], 4); CHECK(pp[1] == 0, 1);
    delete[] pp;
    // Own allocates with malloc directly, so news must still equal this value after new Own and
    // rise by one for the S.
    int one = news;
    Own *o = new Own;
    CHECK(Own::mine, 1); CHECK(news, one);
    delete o;
    CHECK(Own::mine, 2);
    S *single = new S;
    CHECK(single->a, 7); CHECK(news, one + 1);
    delete single;
    int *zero = new int[m]{};
    CHECK(zero[4], 0);
    delete[] zero;
    printf("done %d\n", fails);
    return 0;
}
