// Arrays bound to template reference parameters, references to arrays as overloaded
// calls' arguments, and p->~T() for a scalar T in a container of one's own.
#include <stdio.h>
#include <string.h>
#include <new>

template <class T> struct remove_ref { typedef T type; };
template <class T> struct remove_ref<T&> { typedef T type; };
// T must be given explicitly, since it cannot be deduced through remove_ref. For an lvalue T is
// X&, and the result type collapses to X&.
template <class T> T&& forward(typename remove_ref<T>::type& t) { return static_cast<T&&>(t); }

void show(const char* s) { printf("show %s\n", s); }
void show(int n) { printf("show int %d\n", n); }
void show2(const char* s, int n) { printf("show2 %s %d\n", s, n); }

// An array argument stays an array reference through forward and decays to a pointer only when
// show2 is called.
template <class... A> void call(A&&... a) { show2(forward<A>(a)...); }
template <class A> void whole(A& a) { printf("whole %d %d\n", (int)sizeof(a), (int)(sizeof(a) / sizeof(a[0]))); }
// Called with a pointer variable, A is int* and sizeof gives the pointer's size, in contrast to
// whole(), where it covers the full array.
template <class A> void is_pointer(A& a) { printf("pointer %d %d\n", (int)(sizeof(a) == sizeof(int*)), *a); }
template <class A> void fwd(A&& a) { printf("fwd %d %s\n", (int)sizeof(a), a); show(forward<A>(a)); }
template <class A> void second(const A& a) { printf("second %d %d\n", (int)sizeof(a), (int)a[1]); }
template <class A> int total(A& a) { int n = 0; for (auto& x : a) n += x; return n; }
void list(const char** s, int n) { for (int i = 0; i < n; i++) printf("%s ", s[i]); printf("\n"); }
template <class A> void names_of(A& a) { list(a, (int)(sizeof a / sizeof a[0])); }
template <class A> void rows(const A& a) { for (const auto& row : a) printf("%d ", (int)row[0]); printf("\n"); }

typedef char Name[8];
void by_ref(char (&a)[8]) { show(a); }
void by_type(Name& a) { show(a); }

struct Person {
    char name[16];
    int age;
    // strncpy writes no terminator when the source has 15 or more characters, so the last byte is
    // set by hand.
    Person(const char* n, int a) : age(a) { strncpy(name, n, 15); name[15] = 0; }
};

template <class T> struct Store {
    T* data;
    int n;
    // Allocates raw memory for eight elements without constructing any; add() builds them one at a
    // time.
    Store() : data(static_cast<T*>(::operator new(sizeof(T) * 8))), n(0) {}
    // Destroys the n constructed elements, then releases the memory with the operator delete that
    // matches the raw allocation.
    ~Store() { for (int i = 0; i < n; i++) data[i].~T(); ::operator delete(data); }
    // Constructs the element in place in the next free slot, forwarding each argument with its own
    // value category.
    template <class... A> T& add(A&&... a) { return *new (data + n++) T(forward<A>(a)...); }
    // Lowers n first, so the destructor will not destroy this element a second time. The store
    // must not be empty.
    void drop_last() { data[--n].~T(); }
};

// For a scalar T, which includes pointers, the call is valid and does nothing, so x still prints
// as 3.
template <class T> void destroy(T* p) { p->~T(); }

int main()
{
    char nm[20] = "abcdef";
    int v[5] = { 1, 2, 3, 4, 5 };
    // A const array deduces A as const int[3], so the templates taking A& accept it too.
    const int cv[3] = { 7, 8, 9 };
    double m[2][3] = { { 1, 2, 3 }, { 4, 5, 6 } };
    whole(nm);
    whole(v);
    whole(cv);
    whole(m);
    fwd(nm);
    second(v);
    second(cv);
    second(nm);
    printf("total %d %d\n", total(v), total(cv));
    rows(m);
    call(nm, 2);
    const char* names[3] = { "ann", "bob", "cy" };
    names_of(names);
    int* p = v;
    is_pointer(p);

    Name name = "name";
    Name& r = name;
    show(name);
    show(r);
    by_ref(name);
    by_type(name);

    Store<Person> people;
    for (int i = 0; i < 4; i++) {
        char tag[8];
        sprintf(tag, "p%d", i);
        // tag is passed as a char[8] reference and overwritten on each pass; this works because
        // Person copies the text.
        people.add(tag, 20 + i * 7);
    }
    people.add("ann", 31);
    for (int i = 0; i < people.n; i++)
        printf("%s:%d ", people.data[i].name, people.data[i].age);
    printf("\n");
    Store<int> numbers;
    for (int i = 0; i < 5; i++)
        numbers.add(i * i);
    // Leaves 0, 1, 4, 9, so n is 4 and data[3] is 9.
    numbers.drop_last();
    Store<double*> pointers;
    pointers.add(&m[1][1]);
    printf("%d %d %g\n", numbers.n, numbers.data[3], *pointers.data[0]);
    int x = 3;
    destroy(&x);
    destroy(&p);
    printf("x %d\n", x);
    return 0;
}
