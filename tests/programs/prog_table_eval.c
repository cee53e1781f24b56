// A hash table of strings, a recursive-descent evaluator, a 3x3 product through row
// parameters, structures by value through compound literals and a sieve.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#define N 64
// key is the entry's own copy, so callers may reuse their buffer after put.
typedef struct Entry { char* key; int value; struct Entry* next; } Entry;
static Entry* table[N];
// The cast keeps bytes above 127 from being added as negative numbers where char is signed; the
// remainder is a valid index into table.
static unsigned hash(const char* s) { unsigned h = 5381; while (*s) h = h * 33 + (unsigned char)*s++; return h % N; }
// A known key is updated in place and a new one goes to the head of its chain, so each key has one
// entry.
static void put(const char* k, int v) {
    unsigned h = hash(k);
    for (Entry* e = table[h]; e; e = e->next) if (!strcmp(e->key, k)) { e->value = v; return; }
    Entry* e = malloc(sizeof *e); e->key = strdup(k); e->value = v; e->next = table[h]; table[h] = e;
}
// Leaves *out untouched when the key is absent, which lets the counting loop in main start from 0.
static int get(const char* k, int* out) {
    for (Entry* e = table[hash(k)]; e; e = e->next) if (!strcmp(e->key, k)) { *out = e->value; return 1; }
    return 0;
}
/* tiny expression evaluator */
static const char* p;
static double expr(void);
// Reads a number, a bracketed expression or a negation and leaves p just after it. The minus
// applies to the next primary only, so it binds tighter than * and /.
static double prim(void) {
    while (*p == ' ') p++;
    if (*p == '(') { p++; double v = expr(); while (*p == ' ') p++; if (*p == ')') p++; return v; }
    if (*p == '-') { p++; return -prim(); }
    char* end; double v = strtod(p, &end); p = end; return v;
}
// Folds from left to right, so "2 * (3 + (4 - 1)) / 3" is 12 / 3 = 4.
static double term(void) {
    double v = prim();
    for (;;) { while (*p == ' ') p++; if (*p == '*') { p++; v *= prim(); } else if (*p == '/') { p++; v /= prim(); } else return v; }
}
// Gets its operands from term, which gives * and / precedence: "1 + 2 * 3" adds 1 and 6.
static double expr(void) {
    double v = term();
    for (;;) { while (*p == ' ') p++; if (*p == '+') { p++; v += term(); } else if (*p == '-') { p++; v -= term(); } else return v; }
}
// c must be a different array from a and b, because it is written while they are still being read.
static void matmul(int n, double a[3][3], double b[3][3], double c[3][3]) {
    for (int i = 0; i < n; i++) for (int j = 0; j < n; j++) { double s = 0; for (int k = 0; k < n; k++) s += a[i][k] * b[k][j]; c[i][j] = s; }
}
struct V { double x, y, z; };
static struct V vadd(struct V a, struct V b) { struct V r = { a.x + b.x, a.y + b.y, a.z + b.z }; return r; }
static struct V vscale(struct V a, double k) { return (struct V){ a.x * k, a.y * k, a.z * k }; }
int main(void) {
    char w[16];
    // Only 37 keys exist, so values add up: k5 collects 5 + 42 + 79 = 126 and k36 collects 36 + 73
    // = 109.
    for (int i = 0; i < 100; i++) { sprintf(w, "k%d", i % 37); int v = 0; get(w, &v); put(w, v + i); }
    int v; get("k5", &v); printf("k5=%d\n", v); get("k36", &v); printf("k36=%d\n", v);
    const char* tests[] = { "1 + 2 * 3", "(1 + 2) * 3", "-4 / (2 - 4)", "2 * (3 + (4 - 1)) / 3" };
    for (int i = 0; i < 4; i++) { p = tests[i]; printf("%s = %g\n", tests[i], expr()); }
    double a[3][3] = {{1,2,3},{4,5,6},{7,8,9}}, b[3][3] = {{9,8,7},{6,5,4},{3,2,1}}, c[3][3];
    matmul(3, a, b, c);
    for (int i = 0; i < 3; i++) printf("%g %g %g\n", c[i][0], c[i][1], c[i][2]);
    struct V r = vscale(vadd((struct V){1, 2, 3}, (struct V){4, 5, 6}), 0.5);
    printf("%g %g %g\n", r.x, r.y, r.z);
    char sieve[100] = {0}; int count = 0;
    // Marking starts at i * i because smaller multiples of i have a smaller prime factor and are
    // marked already.
    for (int i = 2; i < 100; i++) if (!sieve[i]) { count++; for (int j = i * i; j < 100; j += i) sieve[j] = 1; }
    printf("primes %d\n", count);
    return 0;
}
