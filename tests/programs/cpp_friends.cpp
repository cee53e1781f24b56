// Friend declarations in member lists: a friend function declared in the
// class and defined after it, a friend function defined inside the class
// and called from outside (it is a function of file scope, not a member),
// a friend class, and friends of classes nested in one another.
#include <stdio.h>
#include "check.h"

class Account {
    int balance;
    friend int peek(const Account& a);
    friend class Auditor;
    friend struct Teller;

public:
    Account(int b) : balance(b) {}
    friend int doubled(const Account& a) { return a.balance * 2; }
    friend Account merged(const Account& x, const Account& y)
    {
        return Account(x.balance + y.balance);
    }
    int get() const { return balance; }
};

int peek(const Account& a) { return a.balance; }

class Auditor {
public:
    int audit(const Account& a) const { return a.balance + 1; }
};

struct Teller {
    void deposit(Account& a, int k) { a.balance += k; }
};

struct Outer {
    int v;
    struct Inner {
        int w;
        friend int both(const Inner& i) { return i.w * 10; }
    };
    Inner inner;
    friend int outer_value(const Outer& o) { return o.v; }
};

// Declared by its friend declaration only, then called before its definition.
class Gauge {
    int level;
    friend void set_level(Gauge& g, int v);

public:
    Gauge() : level(0) {}
    int read() const { return level; }
};

static int use_gauge()
{
    Gauge g;
    set_level(g, 42);
    return g.read();
}

void set_level(Gauge& g, int v) { g.level = v; }

int main()
{
    Account a(5);
    CHECK(peek(a) == 5);
    CHECK(doubled(a) == 10);
    Auditor au;
    CHECK(au.audit(a) == 6);
    Teller t;
    t.deposit(a, 10);
    CHECK(a.get() == 15);
    Account m = merged(a, Account(7));
    CHECK(m.get() == 22 && doubled(m) == 44);
    Outer o;
    o.v = 3;
    o.inner.w = 4;
    CHECK(outer_value(o) == 3 && both(o.inner) == 40);
    CHECK(use_gauge() == 42);
    printf("%s\n", failures ? "FAILED" : "ok");
    return failures;
}
