// Parameter packs in member templates: of class templates and of plain
// classes, defined inside the class and outside it, deduced from the call and
// after written arguments.
#include <cstdio>
// Checks parameter packs in member templates by folding the pack's size or values into one int
// that main compares with a known result. Box adds its own base to count and sum, so those calls
// also show that the pack and the instance's state meet in one body. A CHECK that does not hold
// prints its line and lets the run go on.
#define CHECK(c) do { if (!(c)) printf("failed line %d: %s\n", __LINE__, #c); } while (0)

template <class T> struct Box {
    T base;
    template <class... Us> int count(Us... us) { return (int)sizeof...(Us) + (int)base; }
    template <class... Us> int sum(Us... us);
    template <class U, class... Rest> int first_size(U u, Rest... rest);
};
template <class T> template <class... Us> int Box<T>::sum(Us... us)
{
    // The leading 0 keeps the array from being empty when the pack is, and the casts avoid
    // narrowing errors inside the braces.
    int a[] = { 0, (int)us... };
    int s = 0;
    for (int x : a)
        s += x;
    return s + (int)base;
}
template <class T> template <class U, class... Rest> int Box<T>::first_size(U u, Rest... rest)
{
    // Size and count share one number: first_size(1.0, 2, 3) gives 8 * 10 + 2 = 82.
    return (int)sizeof(U) * 10 + (int)sizeof...(rest);
}

struct Plain {
    template <class... Us> int count(Us... us) { return (int)sizeof...(Us); }
    template <class... Us> int outside(Us... us);
    template <class T, class... Us> int tag(T t, Us... us) { return (int)sizeof(T) * 10 + (int)sizeof...(Us); }
};
template <class... Us> int Plain::outside(Us... us) { return (int)sizeof...(us) * 10; }

template <class T, class... Us> int tag(T t, Us... us) { return (int)sizeof(T) * 10 + (int)sizeof...(Us); }

int main()
{
    Box<int> b;
    b.base = 100;
    Box<char> c;
    c.base = 1;
    Plain p;
    CHECK(b.count(1, 2.0, 'c') == 103 && b.count() == 100 && c.count(1) == 2);
    CHECK(b.sum(1, 2, 3) == 106 && b.sum() == 100 && c.sum(4, 5) == 10);
    CHECK(b.first_size(1.0, 2, 3) == 82 && c.first_size('a') == 10);
    CHECK(p.count(1, 2) == 2 && p.count() == 0 && p.outside(1, 2, 3) == 30 && p.outside() == 0);
    // Writing T as double converts the int 1, so the size part is 8 and not 4; tag(1, 2) deduces
    // int and gives 41.
    CHECK(tag<double>(1, 2, 3) == 82 && tag<char>(1) == 10 && tag(1, 2) == 41);
    CHECK(p.tag<double>(1, 'a') == 81 && p.tag(1, 2, 3, 4) == 43);
    printf("%d %d %d %d %d %d %d\n", b.count(1, 2.0, 'c'), b.sum(1, 2, 3), b.first_size(1.0, 2, 3), p.outside(1, 2, 3),
           tag<double>(1, 2, 3), p.tag<double>(1, 'a'), p.tag(1, 2, 3, 4));
    return 0;
}
