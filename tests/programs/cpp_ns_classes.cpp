/* Classes, enumerations and typedefs of namespaces: members defined inside
   and outside the namespace, constructors named through the namespace,
   nested class and enumerator names and static members through their class. */
#include <stdio.h>
#include "check.h"

namespace geo {
    struct Pt {
        int x, y;
        Pt(int a, int b) : x(a), y(b) {}
        int sum() const;
        int scaled(int k) const { return k * sum(); }
        // Only declared here; the definition at namespace level gives it storage. The constructor
        // does not touch it.
        static int made;
        static int twice(int v) { return 2 * v; }
    };
    enum Axis { X_AXIS = 1, Y_AXIS = 2 };
    typedef int coord;
    int Pt::sum() const { return x + y; }
    int Pt::made = 0;

    class Tree {
    public:
        enum Color { Red, Black = 5 };
        struct Node {
            int key;
            Color color;
            Node* next;
        };
        enum { width = 4 };
        // Counts constructed Trees, not Node objects, and is never lowered: it is still 2 after
        // the second tree is deleted.
        static int nodes;
        Node root;
        Tree() { root.key = 0; root.color = Black; root.next = 0; nodes++; }
        int depth() const;
    };
    int Tree::nodes = 0;
}

// Looks no further than the root's next pointer, so a longer chain also gives 2.
int geo::Tree::depth() const { return root.next ? 2 : 1; }

namespace shapes {
    struct Pt { int a; };
    // The qualifier is needed, since a plain Pt here would mean shapes::Pt, which has no x or y.
    int area(geo::Pt p) { return p.x * p.y; }
    geo::coord widen(geo::coord c) { return c + 1; }
}

struct Pt { int global_only; };

struct List {
    enum Kind { Head, Link };
    struct Item {
        Kind kind;
        Item* next;
        int value;
    };
    Item first;
    // The first item is part of the list itself, so the result is at least 1. The walk ends at a
    // null next, which the caller must have set on the last item.
    int length() const { int n = 0; for (const Item* i = &first; i; i = i->next) n++; return n; }
};

int main(void)
{
    geo::Pt p(3, 4);
    CHECK(p.sum() == 7);
    CHECK(p.scaled(2) == 14);
    CHECK(geo::Pt::twice(6) == 12);
    geo::Pt::made = 3;
    CHECK(geo::Pt::made == 3);
    CHECK(shapes::area(p) == 12);
    CHECK(shapes::widen(4) == 5);
    geo::Axis a = geo::Y_AXIS;
    CHECK(a == 2);
    CHECK(geo::X_AXIS + geo::Y_AXIS == 3);
    geo::coord c = 9;
    CHECK(c == 9);
    shapes::Pt s;
    s.a = 11;
    Pt g;
    g.global_only = 12;
    CHECK(s.a + g.global_only == 23);
    // Static members and functions take no room in an object, so geo::Pt is just its two ints.
    CHECK(sizeof(shapes::Pt) == sizeof(int) && sizeof(geo::Pt) == 2 * sizeof(int));

    geo::Tree t;
    geo::Tree::Node n;
    n.key = 8;
    n.color = geo::Tree::Red;
    n.next = 0;
    // The tree only borrows n, a local variable, and has no destructor that would free it.
    t.root.next = &n;
    CHECK(t.root.color == geo::Tree::Black);
    CHECK(geo::Tree::Black == 5);
    CHECK(geo::Tree::width == 4);
    CHECK(geo::Tree::nodes == 1);
    CHECK(t.depth() == 2);
    CHECK(t.root.next->key == 8);
    CHECK(t.root.next->color == geo::Tree::Red);
    List l;
    List::Item second;
    second.kind = List::Link;
    second.next = 0;
    second.value = 2;
    // Item has no constructor, so kind and next hold nothing usable until assigned; next must be
    // set before length() follows it.
    l.first.kind = List::Head;
    l.first.next = &second;
    CHECK(l.length() == 2);
    CHECK(l.first.next->kind == List::Link && List::Head == 0);
    geo::Tree* tp = new geo::Tree;
    CHECK(geo::Tree::nodes == 2);
    delete tp;
    printf("%d %d %d %d\n", p.sum(), geo::Pt::made, geo::Tree::nodes, (int)n.color);
    printf("%d failures\n", failures);
    return 0;
}
