/*
 * Walks a linked list with a callable through helpers defined outside the class template, then
 * prints what they return. The walk adds the numeric value of an enumerator per node, so its
 * result is a weighted count.
 */
#include <stdio.h>

// Member templates defined outside their class template, their parameters and results
// naming the nested class, enumeration and typedef of the instance they belong to.
template <class K> class Map {
    struct Node { K k; Node* l; };
    enum Kind { LEAF = 3, INNER = 5 };
    typedef int Count;
    Node* root = nullptr;
    template <class F> static Count walk(Node* n, F& f, Kind kind);
    template <class F> Node* find(F f);
public:
    void add(K k) { Node* n = new Node; n->k = k; n->l = root; root = n; }
    template <class F> int each(F f) { return walk(root, f, LEAF); }
    template <class F> K get(F f, K none) { Node* n = find(f); return n ? n->k : none; }
};
// The result type stands before the Map<K>:: scope is entered, so it needs typename and full
// qualification, while Node and Kind in the parameters do not.
template <class K> template <class F> typename Map<K>::Count Map<K>::walk(Node* n, F& f, Kind kind)
{
    Count c = 0;
    for (; n; n = n->l, c += kind) f(n->k);
    return c;
}
template <class K> template <class F> typename Map<K>::Node* Map<K>::find(F f)
{
    for (Node* n = root; n; n = n->l) if (f(n->k)) return n;
    return nullptr;
}
struct P { void operator()(int k) { printf("%d\n", k); } };
struct Q { void operator()(double k) { printf("%g\n", k); } };
int main() {
    Map<int> a; a.add(1); a.add(2);
    Map<double> b; b.add(1.5);
    // Visits 2 and then 1, and returns 2 * LEAF = 6.
    printf("%d\n", a.each(P()));
    printf("%d\n", b.each(Q()));
    printf("%d\n", b.each([](double v) { printf("l %g\n", v); }));
    printf("%g %d\n", b.get([](double v) { return v > 1; }, 0.0), a.get([](int v) { return v == 1; }, 0));
    return 0;
}
