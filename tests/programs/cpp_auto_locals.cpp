// auto objects take the type of their initialiser; decltype names the type of an expression;
// conditions and selectors may declare the name they test.
#include <stdio.h>

// Objects are declared with auto and decltype from known initialisers, and their sizes and values
// are printed, so a wrongly deduced type changes the output. The later part tests names declared
// in if, while and switch conditions, fed by find and walk, which return null for no result. The
// calls to next_value share counter, so their order matters.
struct Pt {
    int x, y;
};
static Pt make(int a) { Pt p = { a, a * 2 }; return p; }
static int counter;
static int next_value() { return ++counter; }
static int* find(int* p, int n, int want)
{
    for (int i = 0; i < n; i++)
        if (p[i] == want)
            return p + i;
    return 0;
}
static int nodes[4] = { 3, 2, 1, 0 };
// A zero element ends the walk: from nodes { 3, 2, 1, 0 } the loop in main takes 3 steps and stops
// on the 0.
static int* walk(int* p) { return *p ? p + 1 : 0; }

int main()
{
    auto z = 5;
    auto p = &z;
    const auto& r = z;
    auto d = 2.5;
    auto f = 1.5f;
    auto c = 'a';
    auto u = 3u;
    auto big = 1LL << 40;
    auto yes = true;
    auto* q = &z;
    auto& w = z;
    const char* text = "hello";
    auto t = text;
    printf("sizes: %d %d %d %d %d %d %d %d\n", (int)sizeof z, (int)sizeof d, (int)sizeof f, (int)sizeof c,
           (int)sizeof u, (int)sizeof big, (int)sizeof yes, (int)sizeof p);
    printf("values: %d %d %d %g %g %c %u %lld %d %s\n", z, *p, r, d, f, c, u, big, (int)yes, t);
    w = 7;
    *q += 1;
    printf("through references: %d %d %d\n", z, r, *p);
    u = 0;
    // Wraps to the largest unsigned value, so u > 0 prints 1; an int would hold -1 and print 0.
    u -= 1;
    printf("unsigned wraps: %d\n", u > 0);
    auto pt = make(4);
    auto& pr = pt;
    pr.y = 11;
    printf("class: %d %d %d\n", pt.x, pt.y, (int)sizeof pt);
    int arr[3] = { 10, 20, 30 };
    auto a0 = arr;
    printf("array decays: %d %d\n", a0[2], (int)sizeof a0 == (int)sizeof(int*));
    static auto s = 3;
    s++;
    printf("static: %d\n", s);

    decltype(z) dz = 9;
    decltype(d) dd = 1.25;
    decltype(pt) dp = { 1, 2 };
    decltype(p) dptr = &dz;
    // The operand is not evaluated; int plus double gives double, so 7.5 keeps its fraction.
    decltype(z + d) mixed = 7.5;
    printf("decltype: %d %g %d %d %d %g %d\n", dz, dd, dp.y, *dptr, (int)sizeof dp, mixed, (int)sizeof mixed);

    if (int v = next_value())
        printf("if declaration: %d\n", v);
    // This second call returns 2, so v is 0 and the else branch runs, where v is still in scope.
    if (int v = next_value() - 2)
        printf("wrong branch %d\n", v);
    else
        printf("else sees: %d\n", v);
    if (int* hit = find(arr, 3, 20))
        printf("found: %d\n", *hit);
    if (int* miss = find(arr, 3, 99))
        printf("wrong: %d\n", *miss);
    else
        printf("not found: %d\n", miss == 0);
    int steps = 0;
    int* cur = nodes;
    while (int* nx = walk(cur)) {
        steps++;
        cur = nx;
    }
    printf("while declaration: %d %d\n", steps, *cur);
    switch (int k = next_value() * 10) {
    case 30: printf("switch: %d\n", k); break;
    default: printf("switch default: %d\n", k); break;
    }
    return 0;
}
