// Member functions: defined in the class and outside it, the hidden this,
// calls through objects, pointers and inside other members, static data
// members and static member functions, const member functions.
#include "check.h"

// Drives Point, Counter and Mixed objects through direct, pointer and nested member calls and
// checks each result. The steps in main build on one another: p starts as (3, 4), shift through q
// makes it (5, 6), and later sums rest on that. Point::made is one variable shared by all Points,
// so its checks also depend on call order.
struct Point {
    int x, y;
    void set(int a, int b) { x = a; y = b; }
    int sum() { return x + y; }
    int scaled(int k) const;
    void shift(int d);
    Point* self() { return this; }
    int twice_sum() { return sum() * 2; }
    int via_this() { return this->x * 10 + this->sum(); }
    static int made;
    static int square(int v) { return v * v; }
    // Pre-increment returns the new value, so the first call gives 41 from 40.
    static int count_up() { return ++made; }
};

int Point::made = 40;

int Point::scaled(int k) const { return (x + y) * k; }

void Point::shift(int d)
{
    x += d;
    // The qualified name still means this object's y, just as plain x does above.
    Point::y += d;
}

class Counter {
    int value;
public:
    // Call this before the first add: no constructor sets value, so a local Counter starts
    // indeterminate.
    void reset() { value = 0; }
    void add(int n) { value += n; }
    int get() const { return value; }
private:
    int spare;
protected:
    int more;
};

struct Mixed {
    char tag;
    double weight;
    long long big;
    void fill(char t, double w, long long b) { tag = t; weight = w; big = b; }
    // The char is promoted to its code, so 'A' with 0.5 contributes 65.5.
    double total() const { return tag + weight + (double)big; }
    long long big_twice() { return big * 2; }
};

// A member function's result passed on to another call, and objects in an array.
static int sum_of(Point* ps, int n)
{
    int s = 0;
    for (int i = 0; i < n; i++)
        s += ps[i].sum();
    return s;
}

static Point* pick(Point* a, Point* b, int first) { return first ? a : b; }

int main()
{
    Point p;
    p.set(3, 4);
    CHECK(p.sum() == 7);
    CHECK(p.scaled(3) == 21);
    Point* q = &p;
    CHECK(q->sum() == 7);
    q->shift(2);
    CHECK(p.x == 5 && p.y == 6);
    CHECK(p.self() == &p);
    CHECK(q->self()->sum() == 11);
    CHECK(p.twice_sum() == 22);
    CHECK(p.via_this() == 61);

    CHECK(Point::made == 40);
    CHECK(Point::count_up() == 41);
    CHECK(p.count_up() == 42);
    CHECK(Point::made == 42);
    Point::made = 7;
    CHECK(q->made == 7);
    CHECK(Point::square(9) == 81);
    CHECK(p.square(p.sum()) == 121);

    Counter c;
    c.reset();
    for (int i = 1; i <= 10; i++)
        c.add(i);
    CHECK(c.get() == 55);

    Mixed m;
    m.fill('A', 0.5, 1000000000000LL);
    CHECK(m.total() == 65.5 + 1000000000000.0);
    CHECK(m.big_twice() == 2000000000000LL);

    Point ps[3];
    for (int i = 0; i < 3; i++)
        ps[i].set(i, i * 10);
    // The sums are 0, 11 and 22.
    CHECK(sum_of(ps, 3) == 33);
    CHECK(pick(&ps[1], &ps[2], 1)->sum() == 11);
    CHECK(pick(&ps[1], &ps[2], 0)->sum() == 22);

    printf("%d %d %d %d\n", p.x, p.y, Point::made, c.get());
    printf("%s\n", failures ? "FAILED" : "ok");
    return 0;
}
