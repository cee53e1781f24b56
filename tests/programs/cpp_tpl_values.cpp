// Class templates that own their nodes (new and delete in an instance, a
// nested node class, operator[], a static member function making an
// instance) and value parameters of enumeration, bool and char type,
// negative, and given by sizeof.
#include <stdio.h>
#include "check.h"
template <class T> class List {
    struct Node { T v; Node* next; };
    Node* head;
    int n;
public:
    List() : head(0), n(0) {}
    ~List() { while (head) { Node* x = head; head = head->next; delete x; } }
    void push(const T& v) { Node* x = new Node; x->v = v; x->next = head; head = x; n++; }
    int size() const { return n; }
    T& operator[](int i) { Node* x = head; while (i--) x = x->next; return x->v; }
    static List* make() { return new List; }
};
template <class T> T sum(List<T>& l) { T s = T(); for (int i = 0; i < l.size(); i++) s += l[i]; return s; }
enum Mode { FAST = 1, SLOW = 2 };
template <Mode M> int speed() { return M == FAST ? 100 : 10; }
template <bool B> struct Flag { static const bool value = B; };
template <char C> char echo() { return C; }
template <int N> struct Neg { int v() const { return N; } };
template <class T, int N> struct Arr { T d[N]; };
int main()
{
    List<int> l;
    l.push(1);
    l.push(2);
    l.push(3);
    CHECK(l.size() == 3 && l[0] == 3 && l[2] == 1);
    CHECK(sum(l) == 6);
    List<double>* p = List<double>::make();
    p->push(1.5);
    p->push(0.25);
    CHECK(sum(*p) == 1.75);
    delete p;
    CHECK(speed<FAST>() == 100 && speed<SLOW>() == 10);
    CHECK(Flag<true>::value && !Flag<false>::value);
    CHECK(echo<'z'>() == 'z');
    Neg<-5> ng;
    CHECK(ng.v() == -5);
    CHECK((sizeof(Arr<char, sizeof(long long)>) == 8));
    CHECK((sizeof(Arr<short, 3 * 2>) == 12));
    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
