// A returned local or parameter converts to the result's class as an rvalue first: a constructor
// taking it by rvalue reference wins over one taking a const reference, which serves otherwise.
#include <stdio.h>
struct Src { int v; Src(int x) : v(x) { } };
struct Dst {
    int v; const char* how;
    Dst(const Src& s) : v(s.v), how("copy") { }
    Dst(Src&& s) : v(s.v * 2), how("move") { }
};
Dst make(int x) { Src s(x); return s; }
struct Only {
    int v;
    Only(int x) : v(x) { }
    Only(const Only& o) : v(o.v + 1) { printf("Only copy\n"); }
    Only(Only&& o) : v(o.v + 10) { printf("Only move\n"); }
};
struct Wrap {
    int v;
    Wrap(const Only& o) : v(o.v) { printf("Wrap from const&\n"); }
    Wrap(Only&& o) : v(o.v + 100) { printf("Wrap from &&\n"); }
};
Wrap wrap(int x) { Only o(x); return o; }
Dst param(Src s) { return s; }
struct Plain {
    int v;
    Plain(const Src& s) : v(s.v + 1000) { }
};
Plain plain(int x) { Src s(x); return s; }
struct Both {
    int v;
    Both(Src& s) : v(s.v + 500) { }
    Both(const Src&& s) : v(s.v + 700) { }
};
Both both(int x) { Src s(x); return s; }
int main() {
    Dst d = make(3);
    printf("%d %s\n", d.v, d.how);
    Wrap w = wrap(1);
    printf("%d\n", w.v);
    Dst p = param(Src(4));
    printf("%d %s\n", p.v, p.how);
    printf("%d %d\n", plain(5).v, both(6).v);
    return 0;
}
