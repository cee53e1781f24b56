// Classes defined inside function bodies: member functions defined in the
// class, constructors and destructors at scope exit, virtual functions and a
// local base, static member functions, the class's own name inside its
// members, and same-named local classes of different functions kept apart.
#include <stdio.h>
#include <string.h>
#include "check.h"

// Starts out empty because statics are zeroed, which the first strcat relies on. Nothing clears
// it, so events accumulate in order.
static char trace[256];

static void note(const char* s)
{
    strcat(trace, s);
}

// The virtual destructor is what lets shapes delete a local Square through a Shape pointer.
struct Shape {
    virtual int area() const = 0;
    virtual ~Shape() {}
};

static int counter_sum(int n)
{
    struct Counter {
        int total;
        Counter() : total(0) {}
        void add(int k) { total += k; }
        int get() const { return total; }
        // Being static, it is called through the class name without an object; for n = 3 the
        // caller adds 1 + 4 + 9 = 14.
        static int square(int x) { return x * x; }
    };
    Counter c;
    for (int i = 1; i <= n; i++)
        c.add(Counter::square(i));
    return c.get();
}

static int node_chain()
{
    struct Node {
        int value;
        Node* next;
        Node(int v, Node* n) : value(v), next(n) {}
        // Recurses along the chain until next is null, giving 1 + 2 + 3 = 6 for the nodes below.
        int sum() const { return value + (next ? next->sum() : 0); }
        Node* self() { return this; }
    };
    // Built tail first, since each node stores the address of one declared before it.
    Node c(3, 0), b(2, &c), a(1, &b);
    CHECK(a.self() == &a);
    return a.sum();
}

// Two functions each with a class named Node: each sees its own.
static int other_node()
{
    struct Node {
        int a, b, c;
        Node() : a(10), b(20), c(30) {}
        int sum() const { return a + b + c; }
    };
    Node n;
    CHECK(sizeof(Node) == 3 * sizeof(int));
    return n.sum();
}

static void lifetimes()
{
    // Appends '+' and its tag when built and '-' and its tag when destroyed, so the trace shows
    // the exact order of scope exits.
    struct Guard {
        char tag;
        Guard(char t) : tag(t)
        {
            char s[3] = { '+', tag, 0 };
            note(s);
        }
        ~Guard()
        {
            char s[3] = { '-', tag, 0 };
            note(s);
        }
    };
    Guard a('a');
    for (int i = 0; i < 2; i++) {
        Guard b('b');
        // Leaves on the second pass before c is built, so only b is destroyed: the loop adds
        // +b+c-c-b, then +b-b.
        if (i == 1)
            break;
        Guard c('c');
    }
    {
        // The inner block ends d's life before a's, which lasts until the function returns.
        Guard d('d');
    }
}

static int shapes()
{
    struct Square : Shape {
        int side;
        Square(int s) : side(s) {}
        int area() const { return side * side; }
    };
    struct Rect : Shape {
        int w, h;
        Rect(int a, int b) : w(a), h(b) {}
        int area() const { return w * h; }
    };
    Square s(3);
    Rect r(2, 5);
    const Shape* all[2] = { &s, &r };
    int total = 0;
    for (int i = 0; i < 2; i++)
        total += all[i]->area();
    // The object is created as a local class but used and deleted through the base, so both area
    // and the destructor go through virtual dispatch.
    Shape* p = new Square(4);
    total += p->area();
    delete p;
    return total;
}

struct Outer {
    int base;
    int scaled(int k)
    {
        struct Mul {
            int f;
            Mul(int x) : f(x) {}
            int apply(int v) const { return v * f; }
        };
        Mul m(base);
        return m.apply(k);
    }
};

static int local_copy()
{
    struct Pair {
        int x, y;
        // Returns its own class by value from inside that class; 7, 9 becomes 9, 7, and after the
        // copy and the assignment the result is 907.
        Pair swapped() const
        {
            Pair p;
            p.x = y;
            p.y = x;
            return p;
        }
    };
    Pair p;
    p.x = 7;
    p.y = 9;
    Pair q = p.swapped();
    Pair r;
    r = q;
    return r.x * 100 + r.y;
}

int main()
{
    CHECK(counter_sum(3) == 14);
    CHECK(counter_sum(4) == 30);
    CHECK(node_chain() == 6);
    CHECK(other_node() == 60);
    lifetimes();
    CHECK(strcmp(trace, "+a+b+c-c-b+b-b+d-d-a") == 0);
    printf("%s\n", trace);
    CHECK(shapes() == 9 + 10 + 16);
    Outer o;
    o.base = 6;
    CHECK(o.scaled(7) == 42);
    CHECK(local_copy() == 907);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
