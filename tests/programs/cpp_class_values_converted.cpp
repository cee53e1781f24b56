// Class objects from plain values through converting constructors: arrays, default
// arguments, results, references to temporaries and members.
#include <stdio.h>
struct A { int x; A(int i) : x(i) {} };
A arr[] = { 1, 2, 3 };
int g(const A& a = 3) { return a.x; }
int h(A a = A(4)) { return a.x; }
struct B { A a; B() : a(5) {} B(const B& b) : a(b.a.x + 1) {} };
A f() { return 7; }
int main() {
    A local[] = { 4, 5 };
    A *p = new A[2]{4, 5};
    B b1; B b2(b1);
    const A &r = 9;
    printf("%d %d %d %d %d %d %d %d %d\n", arr[2].x, (int)(sizeof(arr) / sizeof(arr[0])), g(), h(), f().x, local[1].x, p[1].x, b2.a.x, r.x);
    delete[] p;
    return 0;
}
