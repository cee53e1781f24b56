// References: reference parameters that change their arguments, reference
// results that are assigned through, const references bound to temporaries
// (values, conversions and class temporaries), references to members, and
// references of the file scope bound before main runs, a static reference in
// a function bound once.
#include "check.h"
struct P { int x, y; P(int a, int b) : x(a), y(b) {} int sum() const { return x + y; } };
static void swap_ints(int& a, int& b) { int t = a; a = b; b = t; }
static int& larger(int& a, int& b) { return a > b ? a : b; }
static int read_const(const int& v) { return v * 2; }
static double read_double(const double& d) { return d + 0.5; }
static int sum_of(const P& p) { return p.sum(); }
static int arr[3] = { 1, 2, 3 };
static int& slot(int i) { return arr[i]; }
static void bump(P& p) { p.x++; p.y++; }
// References of the file scope: to a variable, a class object, a base of one, a call's result.
struct Q : P { int z; Q() : P(8, 9), z(10) {} };
static int file_value = 4;
int& file_ref = file_value;
static P file_point(3, 4);
const P& point_ref = file_point;
static Q file_q;
P& base_ref = file_q;
int& element_ref = slot(0);

// A static reference in a function is bound once, the first time its declaration runs.
static int pick_calls;
static int& pick(int i)
{
    pick_calls++;
    return arr[i];
}
static int& first_pick(int i)
{
    static int& chosen = pick(i);
    return chosen;
}

int main()
{
    CHECK(file_ref == 4 && &file_ref == &file_value);
    file_ref = 9;
    CHECK(file_value == 9);
    CHECK(&point_ref == &file_point && point_ref.sum() == 7);
    CHECK(&base_ref == static_cast<P*>(&file_q) && base_ref.x == 8);
    CHECK(&element_ref == &arr[0] && element_ref == 1);
    CHECK(pick_calls == 0);
    int* once = &first_pick(2);
    CHECK(once == &arr[2] && pick_calls == 1);
    CHECK(&first_pick(0) == &arr[2] && pick_calls == 1);
    int a = 1, b = 2;
    swap_ints(a, b);
    CHECK(a == 2 && b == 1);
    larger(a, b) = 10;
    CHECK(a == 10 && b == 1);
    larger(a, b) += 5;
    CHECK(a == 15);
    CHECK(read_const(4) == 8);
    CHECK(read_const(a + 1) == 32);
    CHECK(read_double(1) == 1.5);
    CHECK(read_double(2.0f) == 2.5);
    CHECK(sum_of(P(3, 4)) == 7);
    const int& r = 42;
    CHECK(r == 42);
    const P& q = P(5, 6);
    CHECK(q.x == 5 && q.sum() == 11);
    slot(1) = 20;
    slot(2)++;
    CHECK(arr[1] == 20 && arr[2] == 4);
    P p(1, 1);
    bump(p);
    P& alias = p;
    alias.x = 9;
    CHECK(p.x == 9 && p.y == 2);
    int& ry = p.y;
    ry = 7;
    CHECK(p.y == 7);
    printf("references: %d failures\n", failures);
    return 0;
}
