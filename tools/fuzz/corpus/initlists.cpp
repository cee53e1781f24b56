/*
 * Runs aggregate, designated and initializer_list forms through one printf: "6 2 3 diag 10 6 4
 * hi".
 */
#include <stdio.h>
#include <initializer_list>
struct Point { int x, y; };
struct Line { Point a, b; const char* name; };
int sum(std::initializer_list<int> l) { int s = 0; for (int v : l) s += v; return s; }
struct Vec { int n; int data[8]; Vec(std::initializer_list<int> l) : n(0) { for (int v : l) data[n++] = v; } };
int main()
{
    // The designator sets the length to six; a[3] and a[4] become 0.
    int a[] = { 1, 2, 3, [5] = 6 };
    Point p{ 1, 2 };
    Line ln = { { 0, 0 }, { 3, 4 }, "diag" };
    Vec v = { 4, 5, 6 };
    int m[2][3] = { { 1, 2, 3 }, { 4 } };
    char s[] = { 'h', 'i', 0 };
    printf("%d %d %d %s %d %d %d %s\n", a[5], p.y, ln.b.x, ln.name, sum({ 1, 2, 3, 4 }), v.data[2], m[1][0], s);
    return 0;
}
