// A user's program: a list with its own iterator, a ring of a template value parameter, vectors
// with operators, animals with virtual dispatch, and specialisations of a function template
// chosen for string literals.
#include <stdio.h>
#include <string.h>
// Exercises a linked list with its own iterator, a small vector type, virtual dispatch and a
// fixed-size ring, printing results that can be worked out by hand. List owns its nodes and hands
// out iterators that are bare node pointers, which is enough for both explicit and range-based
// loops. Ring works with any element type that has a default value, assignment and +, so main uses
// it with both Vec2 and int.
template <class T> struct Node { T value; Node* next; Node(const T& v, Node* n) : value(v), next(n) { } };
template <class T> class List {
    Node<T>* head_;
    int n_;
public:
    class iterator {
        Node<T>* p_;
    public:
        iterator(Node<T>* p) : p_(p) { }
        T& operator*() const { return p_->value; }
        iterator& operator++() { p_ = p_->next; return *this; }
        bool operator!=(const iterator& o) const { return p_ != o.p_; }
    };
    List() : head_(0), n_(0) { }
    // next is read before the node is deleted, because it lives inside that node.
    ~List() { while (head_) { Node<T>* n = head_->next; delete head_; head_ = n; } }
    void push_front(const T& v) { head_ = new Node<T>(v, head_); n_++; }
    iterator begin() { return iterator(head_); }
    // A null pointer marks the end, matching the next of the last node, so an empty list has begin
    // equal to end.
    iterator end() { return iterator(0); }
    int size() const { return n_; }
    template <class P> int count_if(P pred) const { int c = 0; for (Node<T>* p = head_; p; p = p->next) if (pred(p->value)) c++; return c; }
};
struct Vec2 {
    double x, y;
    Vec2(double a = 0, double b = 0) : x(a), y(b) { }
    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2& operator*=(double k) { x *= k; y *= k; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    double operator[](int i) const { return i ? y : x; }
};
// v is taken by value, so *= changes only the local copy.
static Vec2 operator*(double k, Vec2 v) { v *= k; return v; }
class Animal {
protected:
    char name_[16];
public:
    Animal(const char* n) { strncpy(name_, n, 15); name_[15] = 0; }
    // Virtual because main deletes through Animal*. It runs after the derived destructor, while
    // name_ is still alive.
    virtual ~Animal() { printf("bye %s\n", name_); }
    virtual const char* sound() const = 0;
    void speak() const { printf("%s says %s\n", name_, sound()); }
};
class Dog : public Animal { public: Dog(const char* n) : Animal(n) { } const char* sound() const { return "woof"; } };
class Puppy : public Dog { public: Puppy() : Dog("pup") { } const char* sound() const { return "yip"; } };
template <class T, int N> struct Ring {
    T items[N]; int at;
    // Filling every slot lets sum add all N items even before the ring is full.
    Ring() : at(0) { for (int i = 0; i < N; i++) items[i] = T(); }
    void put(const T& v) { items[at] = v; at = (at + 1) % N; }
    T sum() const { T s = T(); for (int i = 0; i < N; i++) s = s + items[i]; return s; }
};
template <class T> T maxof(T a, T b) { return a < b ? b : a; }
// The literals decay to const char*, for which the general template would compare addresses, not
// text.
template <> const char* maxof<const char*>(const char* a, const char* b) { return strcmp(a, b) < 0 ? b : a; }
int main() {
    List<int> li;
    for (int i = 1; i <= 5; i++) li.push_front(i * i);
    int total = 0;
    for (List<int>::iterator it = li.begin(); it != li.end(); ++it) total += *it;
    // The reference writes into the nodes: 25, 16, 9, 4, 1 become 26, 17, 10, 5, 2, so three are
    // even. total was already 55.
    for (int& v : li) v += 1;
    int evens = li.count_if([](int v) { return v % 2 == 0; });
    printf("%d %d %d\n", li.size(), total, evens);
    Vec2 a(1, 2), b(3, 4);
    Vec2 c = -(a + b);
    Vec2 d = 2.0 * c;
    printf("%.1f %.1f %.1f %d\n", d.x, d[1], c[0], (a + b) == Vec2(4, 6));
    Animal* zoo[2] = { new Dog("rex"), new Puppy };
    for (Animal* z : zoo) z->speak();
    for (Animal* z : zoo) delete z;
    Ring<Vec2, 3> r;
    // The fourth put wraps to slot 0 and replaces a, so the sum is (3,4) + (-4,-6) + (10,10) =
    // (9,8).
    r.put(a); r.put(b); r.put(c); r.put(Vec2(10, 10));
    Vec2 s = r.sum();
    printf("%.1f %.1f\n", s.x, s.y);
    Ring<int, 4> ri;
    // The slots end as 4, 5, 2, 3, which sum to 14.
    for (int i = 0; i < 6; i++) ri.put(i);
    printf("%d %d %.1f %s\n", ri.sum(), maxof(3, 9), maxof(2.5, -1.0), maxof("pear", "apple"));
    List<Vec2> lv;
    lv.push_front(a); lv.push_front(b);
    printf("%d\n", lv.count_if([&](const Vec2& v) { return v.x > a.x; }));
    return 0;
}
