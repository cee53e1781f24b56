// A class named by its own first member: a pointer to the class, a member
// function returning a reference or a pointer to it, and operator=, at file
// scope, in a namespace and in a function.
#include <cstdio>

struct Node {
    Node* next;
    int value;
};

class Counter {
public:
    Counter& add(int k) { n += k; return *this; }
    int n;
};

struct Val {
    Val& operator=(const Val& o) { v = o.v * 10; return *this; }
    int v;
};

namespace list {
struct Link {
    Link* prev;
    Link* self() { return this; }
    int id;
};
}

static int local_chain()
{
    struct Cell {
        Cell* up;
        int depth;
    };
    Cell a = { 0, 1 }, b = { &a, 2 }, c = { &b, 3 };
    int sum = 0;
    for (Cell* p = &c; p; p = p->up)
        sum = sum * 10 + p->depth;
    return sum;
}

int main()
{
    Node c = { 0, 3 }, b = { &c, 2 }, a = { &b, 1 };
    int s = 0;
    for (Node* p = &a; p; p = p->next)
        s = s * 10 + p->value;
    Counter k;
    k.n = 1;
    k.add(2).add(3);
    Val x, y;
    x.v = 4;
    y = x;
    list::Link l = { 0, 7 };
    std::printf("%d %d %d %d %d\n", s, k.n, y.v, l.self()->id, local_chain());
    return 0;
}
