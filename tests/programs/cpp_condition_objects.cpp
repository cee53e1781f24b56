// Declarations of class pointers, references and objects as conditions: if, while and switch.
#include "check.h"

// Declares a pointer, a reference or an object inside a condition, where it counts as true if it
// is not null or if its operator bool says so, and gathers the values read in the branches taken.
struct Node { int v; Node* next; };
struct Box {
    int n;
    Box(int k) : n(k) {}
    operator bool() const { return n != 0; }
};
static Node* after(Node* p) { return p->next; }
static Box box(int k) { return Box(k); }

int main()
{
    Node c = {3, 0}, b = {2, &c}, a = {1, &b};
    int seen = 0;
    if (Node* p = &a)
        seen += p->v;
    CHECK(seen == 1);
    Node* cur = &a;
    // nx is fetched anew on each pass and is null once cur reaches c; seen grows 1, 12, 123.
    while (Node* nx = after(cur)) {
        seen = seen * 10 + nx->v;
        cur = nx;
    }
    CHECK(seen == 123);
    if (Box& r = *new Box(2))
        CHECK(r.n == 2);
    if (const Node* q = a.next->next)
        CHECK(q->v == 3);
    if (Box k = box(4))
        CHECK(k.n == 4);
    else
        CHECK(0);
    if (Box z = box(0))
        CHECK(0);
    else
        CHECK(z.n == 0);
    int sum = 0;
    for (int i = 0; i < 3; i++)
        if (Node* m = i == 1 ? &b : 0)
            sum += m->v;
    CHECK(sum == 2);
    printf("%d %d %d\n", seen, sum, failures);
    return failures;
}
