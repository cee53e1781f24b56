// Variables first given their value through a reference parameter: by a
// function, a member function, a template and an operator, and in a loop's
// condition, then read.
#include <stdio.h>

static void get(int& out) { out = 5; }
static bool next(int& n, int limit) { return ++n < limit ? true : (n = limit, false); }

template <class T> struct Source {
    T value;
    bool pop(T& out)
    {
        if (value <= 0)
            return false;
        out = value--;
        return true;
    }
};

template <class T> void fill(T& a, T& b) { a = 1, b = 2; }

struct Reader {
    int left = 3;
    Reader& operator>>(int& x) { x = left--; return *this; }
};

int main()
{
    int v;
    get(v);
    int w;
    Source<int> s = { 4 };
    s.pop(w);
    int total = 0, u;
    while (s.pop(u))
        total += u;
    double a, b;
    fill(a, b);
    int x, y;
    Reader r;
    r >> x >> y;
    int n = 0;
    while (next(n, 4))
        ;
    printf("%d %d %d %.1f %.1f %d %d %d\n", v, w, total, a, b, x, y, n);
    return 0;
}
