// References to arrays and to functions: declared, passed, held as members,
// ranged over, sized, and decayed by auto.
#include "check.h"

struct Pt { int x, y; };

// Adds 100 to the caller's own third element, so repeated calls add up: 1 + 20 + 103 = 124, then 1
// + 20 + 203 = 224.
static int sum3(int (&a)[3]) { a[2] += 100; return a[0] + a[1] + a[2]; }
// Weights row 0 by 1 and row 1 by 2: 6 + 2 * 15 = 36.
static int weighted(const int (&m)[2][3])
{
    int s = 0;
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 3; j++)
            s += m[i][j] * (i + 1);
    return s;
}
static int ys(Pt (&ps)[2]) { return ps[0].y + ps[1].y; }
struct Holder {
    // Refers to the caller's array without owning it, so that array must outlive the Holder. A
    // reference member has to be bound in the initialiser list.
    int (&ref)[3];
    Holder(int (&x)[3]) : ref(x) {}
    int last() const { return ref[2]; }
};
static int twice(int x) { return 2 * x; }
static int apply(int (&f)(int), int v) { return f(v); }

int main()
{
    int v[3] = {1, 2, 3};
    int (&r)[3] = v;
    r[1] = 20;
    CHECK(v[1] == 20);
    CHECK(sizeof r == sizeof v && sizeof r[0] == sizeof(int));
    CHECK(sum3(v) == 124 && v[2] == 103);
    CHECK(sum3(r) == 224);
    int m[2][3] = {{1, 2, 3}, {4, 5, 6}};
    CHECK(weighted(m) == 36);
    int (&row)[3] = m[1];
    row[0] = 40;
    CHECK(m[1][0] == 40 && weighted(m) == 108);
    Pt ps[2] = {{1, 2}, {3, 4}};
    Pt (&pr)[2] = ps;
    pr[1].y = 10;
    CHECK(ys(ps) == 12 && ps[1].y == 10);
    Holder h(v);
    // Written after h was built, yet last() returns 7 because no copy was taken.
    v[2] = 7;
    CHECK(h.last() == 7);
    int t = 0;
    for (int x : r)
        t += x;
    CHECK(t == 28);
    for (int& x : r)
        x *= 2;
    CHECK(v[0] == 2 && v[1] == 40 && v[2] == 14);
    // Plain auto drops the reference and decays the array to int*, while auto& below keeps the
    // array type and its size.
    auto p = r;
    CHECK(p == v && p[1] == 40 && sizeof p == sizeof(int*));
    auto& w = r;
    CHECK(sizeof w == sizeof v && &w[0] == &v[0]);
    char str[] = "hello";
    // The bound is 6 because the string's terminator counts.
    char (&cs)[6] = str;
    CHECK(sizeof cs == 6 && cs[4] == 'o');
    int (&f)(int) = twice;
    CHECK(f(4) == 8 && apply(twice, 5) == 10 && apply(f, 6) == 12);
    printf("%d %d %d %d\n", v[0], v[1], v[2], failures);
    return failures;
}
