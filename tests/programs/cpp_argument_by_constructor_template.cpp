/*
 * Counts constructions and destructions while class objects are passed and returned by value,
 * mostly through a converting constructor template. Each move takes the pointer and nulls its
 * source, so one holder at a time owns the object and deletes it. The global counters accumulate
 * through main, so every printed line depends on the calls before it.
 */
#include <stdio.h>

static int alive = 0;
static int deleted = 0;
static int converted = 0;

template <class T> struct Owner {
    T* p;
    Owner(T* q) : p(q) {}
    Owner(Owner&& o) : p(o.p) { o.p = 0; }
    // Accepts an Owner of another type when U* converts to T*. A template is never a move
    // constructor, so same-type moves use the one above and leave converted alone.
    template <class U> Owner(Owner<U>&& o) : p(o.p) { o.p = 0; converted++; }
    // A moved-from holder has a null pointer and adds nothing to the count.
    ~Owner() { if (p) deleted++; delete p; }
};

// Der objects are deleted through Base*, which requires the virtual destructor.
struct Base { int id; Base(int i) : id(i) { alive++; } virtual ~Base() { alive--; } virtual int v() { return id; } };
struct Der : Base { Der(int i) : Base(i) {} int v() { return 100 + id; } };

int take(Owner<Base> o) { return o.p ? o.p->v() : 0; }
int take2(int a, Owner<Base> o, int b) { return a + (o.p ? o.p->v() : 0) + b; }

Owner<Base> make(int i) { return Owner<Der>(new Der(i)); }
Owner<Base> pass(Owner<Der> d) { return static_cast<Owner<Der>&&>(d); }

// Only a move constructor: a prvalue of its own type passed by value.
struct Mover {
    int* p;
    explicit Mover(int v) : p(new int(v)) {}
    Mover(Mover&& m) : p(m.p) { m.p = 0; }
    ~Mover() { if (p) deleted++; delete p; }
};
int use(Mover m) { return m.p ? *m.p : -1; }
Mover mk(int v) { return Mover(v); }

int main()
{
    printf("%d\n", take(Owner<Der>(new Der(2))));
    printf("alive %d deleted %d converted %d\n", alive, deleted, converted);
    printf("%d\n", take2(10, Owner<Der>(new Der(3)), 20));
    printf("alive %d deleted %d converted %d\n", alive, deleted, converted);
    Owner<Der> d(new Der(4));
    printf("%d\n", take(static_cast<Owner<Der>&&>(d)));
    printf("left %d alive %d deleted %d converted %d\n", d.p != 0, alive, deleted, converted);
    {
        Owner<Base> m = make(5);
        printf("%d\n", m.p->v());
        Owner<Base> n = pass(Owner<Der>(new Der(6)));
        printf("%d\n", n.p->v());
    }
    // Both inner owners are gone by now: alive 0, deleted 5, converted 5.
    printf("alive %d deleted %d converted %d\n", alive, deleted, converted);
    printf("%d\n", use(Mover(7)));
    printf("%d\n", use(mk(8)));
    Mover k(9);
    printf("%d\n", use(static_cast<Mover&&>(k)));
    printf("left %d deleted %d\n", k.p != 0, deleted);
    return 0;
}
