/*
 * Exercises virtual calls, operators, a friend, nested namespaces, a union and a scoped enum, and
 * prints "12 1 4 8 2 4 3".
 */
#include <stdio.h>
struct Shape {
    int id;
    Shape(int i) : id(i) {}
    virtual ~Shape() {}
    virtual int area() const { return 0; }
    static int made;
};
int Shape::made = 0;
struct Rect : Shape {
    int w, h;
    // Only this constructor counts, so made is 1 after the single Rect.
    Rect(int w_, int h_) : Shape(1), w(w_), h(h_) { made++; }
    int area() const override { return w * h; }
};
class Counter {
    int n;
public:
    Counter() : n(0) {}
    Counter& operator++() { ++n; return *this; }
    Counter operator+(const Counter& o) const { Counter c; c.n = n + o.n; return c; }
    operator int() const { return n; }
    friend int twice(const Counter& c);
};
int twice(const Counter& c) { return c.n * 2; }
namespace geo { namespace inner { int depth() { return 2; } } using namespace inner; }
union Bits { int i; unsigned char b[4]; };
enum class Colour : short { red = 1, green, blue };
int main()
{
    Rect r(3, 4);
    Shape* s = &r;
    Counter c;
    ++c;
    ++c;
    // c is 2 after two increments, so d holds 4 and twice(d) gives 8.
    Counter d = c + c;
    Bits u;
    // x86 stores the low byte first, so u.b[0] is 4.
    u.i = 0x01020304;
    printf("%d %d %d %d %d %d %d\n", s->area(), Shape::made, (int)d, twice(d), geo::depth(), u.b[0],
           (int)Colour::blue);
    return 0;
}
