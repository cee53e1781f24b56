// Access to private and protected members where the language allows it:
// members of the class and of classes nested in it, protected members in
// derived classes through their own objects, private and protected bases
// used from inside, friends (functions, classes, classes declared later),
// private constructors used by the class itself, struct and class defaults,
// using-declarations that give a base's member the access of their section.
#include <stdio.h>
#include "check.h"

class Counter {
    int value;
    static int made;
    enum { START = 10 };
    Counter(int v) : value(v) { made++; }

public:
    static Counter make() { return Counter(START); }
    static int count() { return made; }
    int get() const { return value; }
    // Another object of the same class: its private members are open here.
    bool same(const Counter& o) const { return o.value == value; }
    void take(Counter& o)
    {
        value += o.value;
        o.value = 0;
    }

    class Probe {
    public:
        int read(const Counter& c) const { return c.value + START; }
    };
};
int Counter::made = 0;

class Shape {
protected:
    int sides;
    static int shapes;
    int twice() const { return sides * 2; }

public:
    Shape(int s) : sides(s) { shapes++; }
};
int Shape::shapes = 0;

class Square : public Shape {
public:
    Square() : Shape(4) {}
    int perimeter_sides() const { return sides + twice(); }
    // A protected member through an object of this class, and through this class's pointer.
    int other_sides(const Square& q) const { return q.sides; }
    int via_pointer(const Square* q) const { return q->Shape::sides; }
    static int all() { return shapes; }
};

class Cube : public Square {
public:
    int faces() const { return sides + 2; }
};

struct Plain {
    int open;  // a struct's members are public
};

class Stack : private Plain {
    int depth;

public:
    Stack() : depth(0) { open = 7; }
    int peek() const { return open + depth; }
    Plain* as_plain() { return this; }  // the private base converts inside the class
};

class Guarded : protected Plain {
public:
    Guarded() { open = 3; }
};

class Child : public Guarded {
public:
    int look() const { return open; }  // protected base: open to derived classes
    Plain* base() { return this; }
};

class Later;

class Vault {
    int gold;
    friend class Later;  // declared before its definition
    friend class Keeper;  // not declared anywhere before
    friend int weigh(const Vault& v);

public:
    Vault() : gold(100) {}
};

class Later {
public:
    int steal(Vault& v) const
    {
        v.gold -= 10;
        return v.gold;
    }
};

class Keeper {
public:
    int count(const Vault& v) const { return v.gold; }
    struct Clerk {
        int tally(const Vault& v) const { return v.gold + 1; }
    };
};

int weigh(const Vault& v) { return v.gold * 2; }

class Base {
public:
    int m;
    Base() : m(1) {}
};

class Hiding : public Base {
public:
    int m;
    Hiding() : m(2) {}
    int both() const { return m * 10 + Base::m; }
};

// Members of a private base made public again by using-declarations.
struct Tool {
    int size;
    int use() const { return size + 1; }

protected:
    int wear;

public:
    Tool() : size(5), wear(6) {}
};

class Kit : Tool {
public:
    using Tool::size;
    using Tool::use;
    using Tool::wear;
};

class Box : Tool {
    using Tool::size;

public:
    int get() const { return size; }
};

// Static members defined outside their class read its private members.
class Limits {
    static int low;
    static int high;
    static int span;

public:
    static int width() { return span; }
};
int Limits::low = 4;
int Limits::high = Limits::low * 3;
int Limits::span = high - low;

// A protected constructor called by a derived class's initialiser list, a
// private override called through its public base, a friend reached through
// a derived object.
class Seed {
protected:
    Seed(int v) : grown(v) {}
    int grown;
};

class Plant : public Seed {
public:
    int height;
    Plant() : Seed(3), height(grown + 1) {}
};

class Voice {
    virtual int pitch() const { return 1; }

public:
    virtual ~Voice() {}
    int sing() const { return pitch(); }
};

class Tenor : public Voice {
    int pitch() const { return 2; }
};

class Note {
    int tone;
    friend int tone_of(const Note& n);

public:
    Note() : tone(9) {}
};

struct Chord : Note { };

int tone_of(const Note& n) { return n.tone; }

struct Pair {
    int a;

private:
    int b;

public:
    Pair() : a(1), b(2) {}
    int sum() const { return a + b; }
};

int main()
{
    Counter c = Counter::make();
    CHECK(c.get() == 10 && Counter::count() == 1);
    Counter d = Counter::make();
    CHECK(c.same(d));
    c.take(d);
    CHECK(c.get() == 20 && d.get() == 0);
    Counter::Probe probe;
    CHECK(probe.read(c) == 30);

    Square s;
    CHECK(s.perimeter_sides() == 12);
    Square t;
    CHECK(s.other_sides(t) == 4 && s.via_pointer(&t) == 4);
    CHECK(Square::all() == 2);
    Cube cube;
    CHECK(cube.faces() == 6);

    Stack st;
    CHECK(st.peek() == 7 && st.as_plain()->open == 7);
    Child ch;
    CHECK(ch.look() == 3 && ch.base()->open == 3);

    Vault v;
    Later l;
    CHECK(l.steal(v) == 90);
    Keeper k;
    Keeper::Clerk clerk;
    CHECK(k.count(v) == 90 && clerk.tally(v) == 91);
    CHECK(weigh(v) == 180);

    Hiding h;
    CHECK(h.both() == 21 && h.Base::m == 1 && h.m == 2);
    Kit kit;
    CHECK(kit.size == 5 && kit.use() == 6 && kit.wear == 6);
    Box box;
    CHECK(box.get() == 5);
    CHECK(Limits::width() == 8);
    Plant plant;
    CHECK(plant.height == 4);
    Tenor tenor;
    Voice* voice = &tenor;
    CHECK(voice->sing() == 2);
    Chord chord;
    CHECK(tone_of(chord) == 9);
    Pair p;
    CHECK(p.a == 1 && p.sum() == 3);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
