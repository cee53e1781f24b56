// Member templates written with typename in a class template (a hash map whose each() takes
// lambdas), and const member functions reading arrays of pointers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
using namespace std;
// Chains nodes in 16 buckets picked by a hash of the key; operator[] both finds and inserts, and
// each() hands the pairs to a callable in bucket order. The map owns its nodes, but a const char*
// key is stored as a bare pointer, so its text must outlive the map. Separate checks on Shelf run
// from a static initialiser.
template <typename K, typename V> class Map {
  struct Node { K key; V val; Node* next; Node(const K& k, const V& v, Node* n) : key(k), val(v), next(n) {} };
  Node* buckets[16];
  int count;
  // The multiplier leaves 1 modulo 16, so the later % 16 puts key 17 in bucket 1, and keys 0 to 39
  // fill every bucket with two or three nodes.
  static unsigned hash(int k) { return (unsigned)k * 2654435761u; }
  static unsigned hash(const char* s) { unsigned h = 5381; while (*s) h = h * 33 + (unsigned char)*s++; return h; }
  static bool same(int a, int b) { return a == b; }
  static bool same(const char* a, const char* b) { return strcmp(a, b) == 0; }
public:
  Map() : count(0) { memset(buckets, 0, sizeof buckets); }
  ~Map() { for (Node* b : buckets) while (b) { Node* n = b->next; delete b; b = n; } }
  // A missing key gets a node holding V() at the head of its chain, so words[w]++ starts from 0.
  V& operator[](const K& k) {
    unsigned h = hash(k) % 16;
    for (Node* n = buckets[h]; n; n = n->next) if (same(n->key, k)) return n->val;
    buckets[h] = new Node(k, V(), buckets[h]); count++;
    return buckets[h]->val;
  }
  int size() const { return count; }
  template <typename F> void each(F f) const { for (int i = 0; i < 16; i++) for (Node* n = buckets[i]; n; n = n->next) f(n->key, n->val); }
};
int main() {
  Map<const char*, int> words;
  const char* text[] = {"the", "cat", "the", "hat", "a", "cat", "the"};
  for (const char* w : text) words[w]++;
  int total = 0;
  words.each([&](const char* k, int v) { total += v; if (v > 1) printf("%s=%d\n", k, v); });
  printf("%d %d\n", words.size(), total);
  Map<int, double> sq;
  for (int i = 0; i < 40; i++) sq[i] = i * 0.5;
  double s = 0; sq.each([&s](int, double v) { s += v; });
  printf("%d %.1f\n", sq.size(), s);
  std::printf("%d\n", std::abs(-5));
  return 0;
}

struct Item { int v; };
struct Shelf {
    int counts[3];
    Item* items[2];
    const char* names[2];
    int total() const { int t = 0; for (int x : counts) t += x; return t; }
    // const fixes the pointers in items, not the Items they point to, so the increment compiles; x
    // goes from 4 to 5.
    int bump() const { Item* q = items[0]; q->v++; return q->v; }
    const char* second() const { const char* c = names[1]; return c; }
};

int shelf_checks()
{
    Item x = {4};
    Shelf s = {{1, 2, 3}, {&x, &x}, {"a", "b"}};
    printf("%d %d %s\n", s.total(), s.bump(), s.second());
    return 0;
}
static int run_shelf = shelf_checks();
