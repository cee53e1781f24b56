/*
 * Counts words in an unbalanced binary search tree and visits them in key order through a
 * callable, then does the same with a map whose values are maps. Indexing inserts a default value
 * for a new key, which is why main can increment or assign without a separate insert.
 */
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
class Str {
    char* p; int n;
public:
    Str(const char* s = "") : n((int)strlen(s)) { p = (char*)malloc(n + 1); memcpy(p, s, n + 1); }
    Str(const Str& o) : n(o.n) { p = (char*)malloc(n + 1); memcpy(p, o.p, n + 1); }
    Str(Str&& o) : p(o.p), n(o.n) { o.p = nullptr; o.n = 0; }
    ~Str() { free(p); }
    // The by-value parameter already holds the new contents; after the swap its destructor frees
    // the old buffer, which also covers self-assignment.
    Str& operator=(Str o) { char* t = p; p = o.p; o.p = t; int k = n; n = o.n; o.n = k; return *this; }
    Str operator+(const Str& o) const { char* b = (char*)malloc(n + o.n + 1); memcpy(b, p, n); memcpy(b + n, o.p, o.n + 1); Str r(b); free(b); return r; }
    bool operator<(const Str& o) const { return strcmp(p, o.p) < 0; }
    bool operator==(const Str& o) const { return strcmp(p, o.p) == 0; }
    const char* c_str() const { return p ? p : ""; }
    int size() const { return n; }
};
template <class K, class V> class Map {
    // The value is copied in while still fresh from V(), so an inner Map copies a null root and no
    // nodes get two owners.
    struct Node { K k; V v; Node* l; Node* r; Node(const K& k, const V& v) : k(k), v(v), l(0), r(0) {} };
    Node* root = nullptr; int cnt = 0;
    static void kill(Node* n) { if (n) { kill(n->l); kill(n->r); delete n; } }
    template <class F> static void walk(Node* n, F& f) { if (n) { walk(n->l, f); f(n->k, n->v); walk(n->r, f); } }
public:
    ~Map() { kill(root); }
    V& operator[](const K& k) {
        // Holding the address of the link lets one assignment attach a new node at the root or
        // under either child.
        Node** at = &root;
        while (*at) { if (k < (*at)->k) at = &(*at)->l; else if ((*at)->k < k) at = &(*at)->r; else return (*at)->v; }
        *at = new Node(k, V()); cnt++; return (*at)->v;
    }
    int size() const { return cnt; }
    template <class F> void each(F f) { walk(root, f); }
};
int main() {
    const char* words[] = {"pear", "apple", "fig", "apple", "kiwi", "fig", "apple"};
    Map<Str, int> m;
    for (auto w : words) m[Str(w)]++;
    Str all;
    int total = 0;
    m.each([&](const Str& k, int& v) { all = all + k + Str(":") ; total += v; printf("%s=%d\n", k.c_str(), v); });
    printf("%s %d %d %d\n", all.c_str(), all.size(), m.size(), total);
    Map<int, Map<int, double>> grid;
    grid[1][2] = 0.5; grid[3][4] = 1.25; grid[1][5] = 2;
    double s = 0; int cells = 0;
    // Sums 0.5 * 1 + 2, 2 * 1 + 5 and 1.25 * 3 + 4, giving 17.25 over 3 cells.
    grid.each([&](const int& r, Map<int, double>& row) { row.each([&](const int& c, double& v) { s += v * r + c; cells++; }); });
    printf("%.3f %d\n", s, cells);
    return 0;
}
