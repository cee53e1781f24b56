// Private and protected member types: named freely by the class's members
// (also in definitions outside the class, their result types included), by
// its friends (functions and classes) and by classes nested in it; protected
// ones by derived classes; public ones by anyone.
#include "check.h"

class Outer {
    struct Hidden {
        int v;
        Hidden(int x) : v(x) {}
    };
    typedef int Count;
    enum Mode { slow = 1, fast = 2 };

protected:
    struct Shared {
        int w;
    };
    typedef double Ratio;

public:
    struct Open {
        int o;
    };
    struct Inner {
        int peek() { Hidden h(7); return h.v; }  // a nested class is a member too
    };
    static int make(int x);
    static Hidden build(int x) { return Hidden(x); }
    static int unwrap(const Hidden& h) { return h.v; }
    Count count() const;
    Mode mode() const { return fast; }
    static Hidden kept;
    friend int pal();
    friend class Buddy;
};

Outer::Hidden Outer::kept = 11;
int Outer::make(int x)
{
    Hidden h(x * 2);
    Count c = h.v;
    return c;
}
Outer::Count Outer::count() const { return 3; }

int pal()
{
    Outer::Hidden h(5);
    Outer::Count c = 4;
    Outer::Shared s;
    s.w = 1;
    return h.v + c + s.w;
}

class Buddy {
public:
    static int use()
    {
        Outer::Hidden h(20);
        Outer::Mode m = Outer::slow;
        return h.v + m;
    }
};

struct Derived : Outer {
    static double half()
    {
        Shared s;
        s.w = 3;
        Outer::Ratio r = 0.5;
        return s.w * r;
    }
};

int main()
{
    CHECK(Outer::make(4) == 8);
    CHECK(Outer::unwrap(Outer::build(9)) == 9);
    CHECK(Outer::unwrap(Outer::kept) == 11);
    Outer o;
    CHECK(o.count() == 3);
    CHECK(o.mode() == 2);
    CHECK(pal() == 10);
    CHECK(Buddy::use() == 21);
    CHECK(Derived::half() == 1.5);
    Outer::Inner in;
    CHECK(in.peek() == 7);
    Outer::Open op;
    op.o = 6;
    CHECK(op.o == 6);
    // A private type reached through auto is not named: allowed.
    auto b = Outer::build(12);
    CHECK(b.v == 12);
    printf("%d failures\n", failures);
    return 0;
}
