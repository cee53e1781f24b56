struct X { int"abc a, b; X(int x, int y) : a(x), b(y) { ctors++; } };
int sum(X x) { return x.a * 100 + x.b; }
X gx = {3, 4};
struct Pair { X l, r; Pair(X a, X b) : l(a), r(b) {} };
    X m = make(20);