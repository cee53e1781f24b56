// Parameter lists whose parameters name namespace members and template-ids:
// each parameter's qualified names read as its own, also after a template-id
// with several arguments, a default argument holding '<' or '->', and nested
// namespaces; and a list of 300 such parameters.
#include <stdio.h>

namespace ns {
typedef int word;
const int k = 2;
namespace in {
typedef long wide;
}
template <class A, class B> struct Pair {
    A a;
    B b;
};
} // namespace ns

template <class T> struct Box {
    T v;
};

struct Node {
    int n;
};
static Node g_node = {7};
static Node* g_ptr = &g_node;

static long mixed(ns::word a, Box<ns::word> b, ns::Pair<int, ns::word> c, ns::in::wide d, ns::word e)
{
    return a + b.v * 10 + c.a * 100 + c.b * 1000 + d * 10000 + e * 100000;
}

static int defaults(int a, bool less = ns::k < 3, ns::word b = ns::k, int n = g_ptr->n, ns::in::wide w = 4)
{
    return a + (less ? 10 : 0) + b * 100 + n * 1000 + (int)w * 10000;
}

static int after_compare(int x = 1 < 2, ns::Pair<ns::word, ns::in::wide> p = ns::Pair<ns::word, ns::in::wide>())
{
    return x + (int)p.a + (int)p.b;
}

#define P10(i) ns::word p##i##0, ns::word p##i##1, ns::word p##i##2, ns::word p##i##3, ns::word p##i##4, \
               ns::word p##i##5, ns::word p##i##6, ns::word p##i##7, ns::word p##i##8, ns::word p##i##9
static int many(P10(0), P10(1), P10(2), P10(3), P10(4), P10(5), P10(6), P10(7), P10(8), P10(9),
                P10(10), P10(11), P10(12), P10(13), P10(14), P10(15), P10(16), P10(17), P10(18), P10(19),
                P10(20), P10(21), P10(22), P10(23), P10(24), P10(25), P10(26), P10(27), P10(28), Box<ns::word> last)
{
    return p00 + p289 * 2 + p150 * 3 + last.v * 4;
}

int main()
{
    Box<int> b = {2};
    ns::Pair<int, int> c = {3, 4};
    printf("%ld\n", mixed(1, b, c, 5, 6));
    printf("%d %d\n", defaults(1), defaults(1, false, 3, 5, 6));
    printf("%d\n", after_compare());
    printf("%d\n", many != 0);
    return 0;
}
