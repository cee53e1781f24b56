// Brace-list elements of local objects take their element's type: int to double and float,
// double to int, wide to narrow, in arrays, rows and structure members.
#include <stdio.h>
struct S { double x; float y; long long z; };
static void scalars(void) {
    double d = 1;
    double b[2] = {1, 2};
    struct S s = {1, 2, 3};
    long long l[2] = {1, -2};
    char c[2] = {300, 65};
    unsigned short us[1] = {-1};
    float f = 3;
    int i = 2.7;
    int ia[2] = {2.7, -3.9};
    printf("%g %g %g %g %g %lld %lld %lld %d %d %u %g %d %d %d\n", d, b[0], b[1], s.x, s.y, s.z, l[0], l[1], c[0], c[1], us[0], f, i, ia[0], ia[1]);
}
double g2[2][2] = {{1,2},{3,4}};
static void rows(void) {
    double a[2][2] = {{1,2},{3,4}};
    double b[3] = {1, 2, 3};
    float f2[2][2] = {{1,2},{3,4}};
    double e[2][2] = {1, 2, 3, 4};
    double m[2][2] = {{1.5, 2}, {3, 4}};
    printf("%g %g %g %g %g %g %g\n", a[1][1], b[2], f2[1][0], e[0][1], m[0][1], g2[1][1], m[0][0]);
}
int main(void) {
    scalars();
    rows();
    return 0;
}
