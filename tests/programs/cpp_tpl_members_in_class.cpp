// Class template instances first needed inside a class being defined: over a class nested
// in it, over a pointer to the class itself, over other instances, in typedefs of the
// member list, inside a namespace and inside a class template's own instance.
#include <stdio.h>

template <class T> struct Vec {
    T items[4];
    int n;
    Vec() : n(0) {}
    // Storage is a fixed array of four, so n must be below 4 on entry.
    void push(const T& t) { items[n++] = t; }
    T& operator[](int i) { return items[i]; }
    int size() const { return n; }
};
template <class K, class V> struct Pair { K key; V value; };

struct Menu {
    struct Entry { int price; char code; };
    // Entry is already complete here, so Vec<Entry> can be laid out although Menu itself is not
    // finished.
    Vec<Entry> entries;
    typedef Pair<char, Entry> Keyed;
    Keyed special;
    int total()
    {
        int s = 0;
        for (int i = 0; i < entries.size(); i++)
            s += entries[i].price;
        // With the entries from main this is 3 + 4 + 10 = 17.
        return s + special.value.price;
    }
};

struct Node {
    int value;
    // Node is still incomplete at this point, which an array of pointers allows; holding Node by
    // value would not compile.
    Vec<Node*> kids;
    int sum() const
    {
        int s = value;
        // The kids are borrowed pointers that must outlive the call, and the links must form no
        // cycle or the recursion would not end. In main it yields 1 + 20 + 300 = 321.
        for (int i = 0; i < kids.n; i++)
            s += kids.items[i]->sum();
        return s;
    }
};

namespace shop {
struct Shelf {
    enum Kind { SMALL = 1, LARGE = 5 };
    struct Slot { Kind kind; short count; };
    Vec<Slot> slots;
    // Each row is stored as a copy, so changing the source Vec after the push does not affect the
    // grid.
    Vec<Vec<int> > grid;
    Pair<Slot, double> best;
};
}

template <class T> struct Tree {
    struct Leaf { T value; int depth; };
    Vec<Leaf> leaves;
    void add(T v, int d) { Leaf l = {v, d}; leaves.push(l); }
    // Needs at least one leaf, because leaves[0] seeds the result. Starting d at -1 lets a leaf of
    // depth 0 count, and the strict comparison keeps the earliest leaf on a tie. Here depth 9
    // wins, giving 7.25.
    T deepest() { T best = leaves[0].value; int d = -1; for (int i = 0; i < leaves.size(); i++) if (leaves[i].depth > d) { d = leaves[i].depth; best = leaves[i].value; } return best; }
};

int main()
{
    Menu m;
    Menu::Entry a = {3, 'a'}, b = {4, 'b'};
    m.entries.push(a);
    m.entries.push(b);
    m.special.key = 's';
    m.special.value.price = 10;
    printf("menu %d %c %d\n", m.total(), m.entries[1].code, (int)sizeof(Menu::Keyed));
    Node r, c1, c2;
    r.value = 1;
    c1.value = 20;
    c2.value = 300;
    r.kids.push(&c1);
    c1.kids.push(&c2);
    printf("node %d %d %d\n", r.sum(), (int)sizeof(Node), r.kids.size());
    shop::Shelf s;
    shop::Shelf::Slot slot = {shop::Shelf::LARGE, 7};
    s.slots.push(slot);
    Vec<int> row;
    row.push(42);
    s.grid.push(row);
    s.best.key = slot;
    s.best.value = 2.5;
    printf("shelf %d %d %d %g %d\n", (int)s.slots[0].kind, s.slots[0].count, s.grid[0][0], s.best.value,
           (int)sizeof(shop::Shelf));
    Tree<double> t;
    t.add(1.5, 2);
    t.add(7.25, 9);
    t.add(3.0, 4);
    printf("tree %g %d\n", t.deepest(), (int)sizeof(Tree<double>::Leaf));
    return 0;
}
