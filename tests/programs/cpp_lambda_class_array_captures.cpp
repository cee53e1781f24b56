// Arrays whose elements copy by a constructor of their own, captured by copy:
// each element copied by it, the copies destroyed with the closure. Closures are
// built where they are declared, returned or passed, and what they capture is not
// destroyed with them.
#include <stdio.h>

struct Tag {
    int v;
    Tag() : v(0) { printf(" Tag()"); }
    Tag(int x) : v(x) { printf(" Tag(%d)", v); }
    Tag(const Tag& o) : v(o.v + 10) { printf(" copy(%d)", v); }
    ~Tag() { printf(" ~Tag(%d)", v); }
};

struct Holder {
    int k;
    Holder(Tag& t) : k(t.v * 2) {}
};

template <class F> int call_with(F f) { return f(1); }
template <class F> int call_ref(const F& f) { return f(2); }

auto make_pair_lambda(int n)
{
    Tag local[2];
    local[0].v = n;
    local[1].v = n + 1;
    return [local]() { return local[0].v + local[1].v; };
}

int main()
{
    printf("row:");
    Tag row[3] = {1, 2, 3};
    printf("\n");
    {
        printf("capture:");
        auto f = [row](int i) { return row[i].v; };
        printf("\nread: %d %d %d\n", f(0), f(1), f(2));
        printf("copy of the closure:");
        auto g = f;
        printf("\nread: %d\n", g(2));
        printf("by value to a template:");
        int r = call_with(f);
        printf("\nby reference to a template:");
        int q = call_ref(f);
        printf("\n%d %d\nleaving:", r, q);
    }
    printf("\ngrid:");
    Tag grid[2][2];
    for (int i = 0; i < 4; i++)
        grid[i / 2][i % 2].v = i + 1;
    int k = 1000;
    {
        printf("\ncapture with others:");
        auto h = [grid, k, &row]() { return k + grid[1][0].v * 100 + grid[0][1].v + row[0].v; };
        printf("\nread: %d\nleaving:", h());
    }
    printf("\nreturned:");
    {
        auto m = make_pair_lambda(5);
        printf("\nread: %d\nleaving:", m());
    }
    printf("\none object:");
    Tag one(7);
    {
        auto f = [one]() { return one.v; };
        printf("\nread: %d\nleaving:", f());
    }
    printf("\nmutable copy:");
    {
        auto bump = [row]() mutable { return ++row[0].v; };
        bump();
        printf("\nread: %d %d\nleaving:", bump(), row[0].v);
    }
    printf("\nunder the default =:");
    {
        int sum = [=]() { return row[1].v * row[2].v; }();
        printf(" %d\nleaving:", sum);
    }
    printf("\nfrom a reference parameter:");
    {
        auto h = Holder(one);
        printf(" %d\nleaving:", h.k);
    }
    printf("\nend:");
    return 0;
}
