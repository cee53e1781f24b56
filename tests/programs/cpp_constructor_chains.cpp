// Constructor and destructor chains: the base first, then the members in
// declaration order (whatever order the initialiser list names them in),
// destruction in the opposite order; a delegating constructor lets the
// other constructor build the bases and members, once.
#include <stdio.h>

struct Base {
    int k;
    Base() : k(0) { printf("Base() "); }
    Base(int v) : k(v) { printf("Base(%d) ", v); }
    ~Base() { printf("~Base(%d) ", k); }
};

struct Part {
    int v;
    Part(int x) : v(x) { printf("Part(%d) ", v); }
    ~Part() { printf("~Part(%d) ", v); }
};

struct Whole : Base {
    Part first;
    Part second;
    int n;
    Whole(int a, int b) : second(b), first(a), Base(a + b), n(a * b) { printf("Whole(%d,%d) ", a, b); }
    Whole(int a) : Whole(a, a * 10) { printf("Whole(%d) ", a); }
    Whole() : Whole(7) { printf("Whole() "); }
    ~Whole() { printf("~Whole(%d) ", n); }
};

// No constructor of its own: its base and member are built by theirs.
struct Plain : Base {
    Part p;
    Plain() : p(3) {}
};

int main()
{
    {
        Whole w(1, 2);
        printf("| %d %d %d %d\n", w.k, w.first.v, w.second.v, w.n);
    }
    printf("\n");
    {
        Whole d(2);
        printf("| %d %d\n", d.second.v, d.n);
    }
    printf("\n");
    {
        Whole e;
        printf("| %d %d\n", e.first.v, e.k);
    }
    printf("\n");
    {
        Plain p;
        printf("| %d %d\n", p.k, p.p.v);
    }
    printf("\n");
    return 0;
}
