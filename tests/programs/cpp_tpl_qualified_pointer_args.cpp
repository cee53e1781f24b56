// A qualifier written before a template parameter qualifies the argument
// itself: const T with T = int* is int* const, not const int*.
#include <stdio.h>

// Passes pointers through templates that take const T&, const T*, volatile T& or hold a const T,
// then writes through what comes back, so a qualifier that slipped onto the pointee would stop the
// code compiling.
template <typename T> struct Box {
    T v;
    void set(const T& x) { v = x; }
    T get() const { return v; }
    const T* where() const { return &v; }
};

// Both pointers are temporaries in main's call, so returning T by value keeps the result usable
// after they are gone.
template <typename T> T pick(const T& a, const T& b, bool second) { return second ? b : a; }

template <typename T> void through(volatile T& r, T value) { r = value; }

template <typename T> struct Holder {
    const T first;
    Holder(T f) : first(f) {}
    T take() const { return first; }
};

// With T = int* the parameter is int* const*, so the array's pointers are read-only here. Values
// 3, 0 and 5 give 2.
template <typename T> int count(const T* items, int n)
{
    int c = 0;
    for (int i = 0; i < n; i++)
        if (*items[i] > 1)
            c++;
    return c;
}

struct Shape {
    virtual int sides() const = 0;
    virtual ~Shape() {}
};
struct Tri : Shape {
    int sides() const { return 3; }
};

int main()
{
    int a = 1, b = 2;
    Box<int*> bx;
    bx.set(&a);
    *bx.get() += 10;
    **bx.where() += 100;
    int* p = pick(&a, &b, true);
    *p = 7;
    int* volatile vp = 0;
    through(vp, &a);
    Holder<char*> h(0);
    char text[] = "pointer";
    Holder<char*> h2(text);
    h2.take()[0] = 'P';
    int x = 3, y = 0, z = 5;
    int* ptrs[] = {&x, &y, &z};
    Tri t;
    Box<Shape*> sb;
    sb.set(&t);
    const Shape* cs = sb.get();
    printf("%d %d %d %d %s %d %d\n", a, b, *vp, h.take() == 0, text, count(ptrs, 3), cs->sides());
    return 0;
}
