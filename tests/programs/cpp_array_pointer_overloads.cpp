// Overloads told apart by a pointer-to-array parameter: beside void*, beside a pointer to
// an array of another bound, beside a pointer to the element; arguments that are the
// address of an array, an array of arrays decaying to its first row, a row of a deeper
// array, pointer arithmetic on such rows, and const elements. Overloads told apart by a
// reference-to-array parameter of another bound or shape.
#include <stdio.h>

static const char* f(int (*)[3]) { return "int(*)[3]"; }
static const char* f(int (*)[4]) { return "int(*)[4]"; }
static const char* f(void*) { return "void*"; }
static const char* g(int (*)[3]) { return "int(*)[3]"; }
static const char* g(int*) { return "int*"; }
static const char* g(const void*) { return "const void*"; }
static const char* h(const int (*)[2]) { return "const int(*)[2]"; }
static const char* h(int*) { return "int*"; }
static const char* plane(int (*)[2][3]) { return "int(*)[2][3]"; }
static const char* plane(int (*)[3]) { return "int(*)[3]"; }
static const char* plane(void*) { return "void*"; }

static const char* r(int (&)[3]) { return "int(&)[3]"; }
static const char* r(int (&)[4]) { return "int(&)[4]"; }
static const char* r(...) { return "..."; }
static const char* shape(const int (&)[2][3]) { return "const int(&)[2][3]"; }
static const char* shape(const int (&)[3][2]) { return "const int(&)[3][2]"; }

typedef double Pair[2];
static const char* k(Pair*) { return "Pair*"; }
static const char* k(double*) { return "double*"; }
static const char* k(const void*) { return "const void*"; }

struct Table {
    int cells[2][4];
    const char* pick(int (*)[4]) { return "member int(*)[4]"; }
    const char* pick(int*) { return "member int*"; }
    const char* own() { return pick(cells); }
};

int main()
{
    int a3[3], a4[4], a5[5];
    int m[2][3], n[5][4];
    int cube[4][2][3];
    printf("address: %s %s %s\n", f(&a3), f(&a4), f(&a5));
    printf("rows: %s %s %s %s\n", f(m), f(n), f(&m), f(m + 1));
    printf("element: %s %s %s %s\n", g(m), g(a3), g(&a3[1]), g(&m));
    printf("deeper: %s %s %s %s\n", f(cube[1]), f(cube[1] + 1), f(&cube[1][1]), f(&cube[1]));
    printf("planes: %s %s %s %s\n", plane(cube), plane(&cube[2]), plane(cube[0]), plane(&cube));
    const int c2[4][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    int p2[3][2];
    printf("const: %s %s %s\n", h(c2), h(p2), h(a3));
    Pair pp[3];
    double d = 0;
    printf("typedef: %s %s %s %s\n", k(pp), k(&d), k(&pp), k(pp[1]));
    int (*rows)[4] = n;
    int (&ref)[2][3] = m;
    printf("pointers: %s %s %s %s\n", f(rows), f(rows + 1), f(ref), f(&ref[1]));
    int n3[3][2];
    printf("references: %s %s %s %s %s %s\n", r(a3), r(a4), r(a5), r(m[1]), shape(m), shape(n3));
    Table t;
    printf("%s %s %s\n", t.own(), t.pick(&t.cells[0]), t.pick(t.cells[1]));
    return 0;
}
