// new and delete: scalars and objects, a derived object deleted through a
// base pointer with a virtual destructor, arrays of objects built and
// destroyed in order, delete of a null pointer, placement new and an
// explicit destructor call.
#include <stdio.h>
struct B {
    int id;
    B(int i) : id(i) { printf("B(%d)\n", id); }
    B() : id(0) { printf("B()\n"); }
    virtual ~B() { printf("~B(%d)\n", id); }
    virtual int get() const { return id; }
};
struct D : B {
    int extra;
    D(int i) : B(i), extra(i * 2) { printf("D(%d)\n", i); }
    ~D() { printf("~D(%d)\n", extra); }
    int get() const { return extra; }
};
struct P { int a; ~P() { printf("~P %d\n", a); } };
struct Q { int a; Q() : a(5) { printf("Q\n"); } };
#include <new>
int main()
{
    int* q = new int(5);
    double* d = new double;
    *d = 2.5;
    B* b = new D(7);
    printf("%d %g %d\n", *q, *d, b->get());
    delete b;
    delete q;
    delete d;
    B* arr = new B[3];
    arr[1].id = 11;
    delete[] arr;
    int n = 2;
    P* ps = new P[n];
    Q* qs = new Q[n + 1];
    printf("%d %d %d\n", qs[0].a, qs[1].a, qs[2].a);
    delete[] qs;
    ps[0].a = 1; ps[1].a = 2;
    delete[] ps;
    B* none = 0;
    delete none;
    char buf[64];
    B* placed = new (buf) B(42);
    printf("%d %d\n", placed->get(), (char*)placed == buf);
    placed->~B();
    return 0;
}
