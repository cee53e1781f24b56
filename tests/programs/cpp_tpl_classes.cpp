// Class templates: type, value and default parameters, members defined in and
// outside the class, static data members, templates as arguments of templates
// and lists closed by ">>", one instance per distinct argument list.
#include <stdio.h>
#include "check.h"

// Containers with their storage inside the object are instantiated with different types and sizes,
// filled in main and read back through CHECK. Stack also counts its constructions in a static
// member, which shows which argument lists share an instance. Pair, Node and Later cover nesting,
// self-reference and use before definition. The final line depends on failures.
template <class T, int N> struct Array {
    T data[N];
    int size() const { return N; }
    T& at(int i) { return data[i]; }
    T sum() const;
};
template <class T, int N> T Array<T, N>::sum() const
{
    T s = 0;
    for (int i = 0; i < N; i++)
        s += data[i];
    return s;
}

// n is both the number of items and the index of the next free slot. push and pop don't test it,
// so callers must push only below Cap and pop or read the top only when n is above 0.
template <class T = int, int Cap = 8> class Stack {
public:
    Stack() : n(0) { made++; }
    // Copies only the n items in use, and counts the new object in made, which a generated copy
    // constructor would not do.
    Stack(const Stack& o) : n(o.n)
    {
        for (int i = 0; i < n; i++)
            items[i] = o.items[i];
        made++;
    }
    void push(T v) { items[n++] = v; }
    T pop() { return items[--n]; }
    T top() const { return items[n - 1]; }
    int size() const;
    bool full() const { return n == Cap; }
    // Counts constructions for each instance and is never lowered, so destroyed objects remain in
    // it.
    static int made;
    static const int capacity = Cap;
private:
    T items[Cap];
    int n;
};
template <class T, int Cap> int Stack<T, Cap>::size() const { return n; }
template <class T, int Cap> int Stack<T, Cap>::made = 0;

template <class K, class V> struct Pair {
    K key;
    V value;
};

template <class T> struct Node {
    T value;
    Node* next;   // the class's own name inside it is the instance
    Node<T>* self() { return this; }
};

// Named through a pointer before its template is defined.
template <class T> struct Later;
// A pointer needs no complete type, so the definition may follow, but it must come before get is
// called.
static Later<int>* later_pointer;
template <class T> struct Later {
    T v;
    T get() const { return v + 1; }
};

struct Point { int x, y; };
typedef int Int;

int main()
{
    Array<int, 4> a;
    for (int i = 0; i < a.size(); i++)
        a.at(i) = i * i;
    CHECK(a.size() == 4);
    CHECK(a.at(3) == 9);
    // 0 + 1 + 4 + 9 = 14.
    CHECK(a.sum() == 14);
    Array<double, 2 + 1> d;
    d.at(0) = 0.5, d.at(1) = 1.25, d.at(2) = 2;
    CHECK(d.size() == 3);
    CHECK(d.sum() == 3.75);
    CHECK(sizeof(Array<char, 5>) == 5);
    CHECK(sizeof(Array<int, 3>) == 3 * sizeof(int));

    Stack<> s;
    s.push(3);
    s.push(4);
    CHECK(s.size() == 2);
    CHECK(s.pop() == 4);
    CHECK(s.top() == 3);
    CHECK(Stack<>::capacity == 8);
    Stack<int> same;        // Stack<> and Stack<int, 8> are one instance
    Stack<Int, 8> again;
    // s, same and again all count towards this one instance.
    CHECK(Stack<int>::made == 3);
    CHECK((Stack<int, 8>::made == 3));
    Stack<double, 2> small;
    small.push(1.5);
    small.push(2.5);
    CHECK(small.full());
    CHECK(small.pop() == 2.5);
    CHECK((Stack<double, 2>::made == 1));
    CHECK((Stack<double, 2>::capacity == 2));
    // One item is left in s after the pop, so the copy holds just the 3 and made rises to 4.
    Stack<int> copy(s);
    CHECK(copy.size() == 1 && copy.top() == 3);
    CHECK(Stack<>::made == 4);

    Pair<int, Stack<char>> p;
    p.key = 7;
    p.value.push('x');
    CHECK(p.key == 7 && p.value.top() == 'x');
    Pair<Point, Pair<int, double>> q;
    q.key.x = 1, q.key.y = 2;
    q.value.key = 3, q.value.value = 4.5;
    CHECK(q.key.y + q.value.key == 5 && q.value.value == 4.5);
    Stack<Pair<int, int>, 3> pairs;
    Pair<int, int> one = { 5, 6 };
    pairs.push(one);
    CHECK(pairs.top().value == 6);
    // Only the stack itself was built; pushing and reading pairs copies items, not stacks.
    CHECK((Stack<Pair<int, int>, 3>::made == 1));

    Node<int> n1, n2;
    n1.value = 1, n2.value = 2;
    n1.next = &n2, n2.next = 0;
    CHECK(n1.next->value == 2 && n1.self() == &n1);

    Later<int> later = { 41 };
    later_pointer = &later;
    CHECK(later_pointer->get() == 42);

    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
