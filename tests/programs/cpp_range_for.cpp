// Range-based for over arrays of scalars, classes and pointers, and over classes with
// begin, end and an iterator with operator*, operator++ and operator!=; by value and by reference.
#include <stdio.h>

// Runs range-based for over arrays, over a class whose iterators are plain pointers and over one
// with its own iterator type. By-value loops work on copies, while loops by reference change the
// container, and a later loop prints the effect. The loops share their containers, so the printed
// values depend on the order of the loops.
struct Pt {
    int x, y;
};
struct Bag {
    int v[4];
    int n;
    int* begin() { return v; }
    // The range stops after n elements, not at the end of the array: with n = 3 the fourth value,
    // 8, is never negated.
    int* end() { return v + n; }
};
struct It {
    int* p;
    // Yields a computed value, not a reference, so the loops over Seq see 10, 20, 30.
    int operator*() const { return *p * 10; }
    It& operator++() { ++p; return *this; }
    bool operator!=(const It& o) const { return p != o.p; }
};
struct Seq {
    int v[3];
    It begin() { It i; i.p = v; return i; }
    It end() { It i; i.p = v + 3; return i; }
};
static int calls;
static Bag& the_bag()
{
    static Bag b = { { 1, 2, 3, 4 }, 4 };
    // Counts how often the range expression is evaluated; the loop over four elements leaves it at
    // 1.
    calls++;
    return b;
}

int main()
{
    int arr[3] = { 1, 2, 3 };
    for (auto x : arr)
        printf("%d ", x);
    for (auto& x : arr)
        x *= 2;
    for (const auto& x : arr)
        printf("%d ", x);
    for (int& x : arr)
        x += 1;
    for (int x : arr)
        printf("%d ", x);
    printf("\n");
    Pt pts[2] = { { 1, 2 }, { 3, 4 } };
    for (auto p : pts)
        printf("(%d,%d) ", p.x, p.y);
    for (auto& p : pts)
        p.x = 9;
    for (const Pt& p : pts)
        printf("(%d,%d) ", p.x, p.y);
    printf("\n");
    Bag bag = { { 5, 6, 7, 8 }, 3 };
    for (auto v : bag)
        printf("%d ", v);
    for (auto& v : bag)
        v = -v;
    for (int v : bag)
        printf("%d ", v);
    printf("last untouched %d\n", bag.v[3]);
    Seq s = { { 1, 2, 3 } };
    int sum = 0;
    for (auto v : s) {
        if (v == 20)
            continue;
        // 20 is skipped, so the sum is 10 + 30 = 40.
        sum += v;
    }
    printf("continue: %d\n", sum);
    for (auto v : s) {
        printf("%d ", v);
        if (v == 20)
            break;
    }
    printf("\n");
    const char* words[] = { "a", "bb", "ccc" };
    for (auto w : words)
        printf("%s ", w);
    printf("\n");
    int total = 0;
    for (int v : the_bag())
        total += v;
    printf("range evaluated once: %d %d\n", total, calls);
    return 0;
}
