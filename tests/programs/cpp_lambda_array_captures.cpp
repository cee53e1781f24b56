// Arrays named in a lambda's capture list: by reference the lambda reaches the array itself,
// by copy it holds its own copy (a mutable lambda changes only that), explicitly and by default.
#include <stdio.h>

struct Point { int x, y; };

int main()
{
    int a[3] = { 1, 2, 3 };
    auto byref = [&a]() { a[0] = 10; return a[1] + a[2] + (int)sizeof(a); };
    auto bycopy = [a]() mutable { a[1] = 20; return a[0] + a[1] + (int)sizeof(a); };
    int r1 = byref();
    int r2 = bycopy();
    int r3 = bycopy();
    printf("%d %d %d %d %d %d\n", r1, r2, r3, a[0], a[1], a[2]);
    char name[8] = "abc";
    auto show = [name]() { return name[1]; };
    name[1] = 'x';
    printf("%c %c\n", show(), name[1]);
    double grid[2][3] = { { 1, 2, 3 }, { 4, 5, 6 } };
    auto sum = [=]() { double s = 0; for (int i = 0; i < 2; i++) for (int j = 0; j < 3; j++) s += grid[i][j]; return s; };
    auto scale = [&](double k) { for (int i = 0; i < 2; i++) for (int j = 0; j < 3; j++) grid[i][j] *= k; };
    scale(2);
    printf("%.1f %.1f\n", sum(), grid[1][2]);
    Point pts[2] = { { 1, 2 }, { 3, 4 } };
    auto far = [pts, &a](int k) { return pts[k].x * pts[k].y + a[0]; };
    pts[1].x = 100;
    printf("%d %d\n", far(1), far(0));
    return 0;
}
