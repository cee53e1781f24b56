// A function template brought in by a using-declaration, called by its own
// name and through its namespace, with and without written arguments.
#include <cstdio>
#define CHECK(c) do { if (!(c)) printf("failed line %d: %s\n", __LINE__, #c); } while (0)
namespace util {
template <class T> T max_of(T a, T b) { return a > b ? a : b; }
template <class T, int N> T scaled(T v) { return v * N; }
namespace deep {
template <class T> T min_of(T a, T b) { return a < b ? a : b; }
}
}
using util::max_of;
using util::scaled;
int local_use()
{
    using util::deep::min_of;
    return min_of(7, 3) + util::deep::min_of<int>(9, 8) * 10;
}
int main()
{
    double a = 1.5, b = 2.5;
    CHECK(util::max_of<double>(a, b) == 2.5);
    CHECK(max_of(3, 4) == 4);
    CHECK(max_of<double>(a, 2) == 2.0);
    CHECK(util::max_of(5, 1) == 5);
    CHECK((scaled<int, 3>(4) == 12 && util::scaled<double, 2>(1.25) == 2.5));
    CHECK(local_use() == 83);
    printf("%.1f %d %.1f %d %d %d\n", util::max_of<double>(a, b), max_of(3, 4), max_of<double>(a, 2),
           scaled<int, 3>(4), util::scaled<int, 5>(2), local_use());
    return 0;
}
