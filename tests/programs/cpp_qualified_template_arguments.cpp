// Template arguments written as qualified names (a namespace's typedef or class, a class's
// nested type, nested namespaces), at file scope, in function bodies and in template bodies.
#include <stdio.h>

namespace ns {
typedef unsigned short word;
struct Pair { int a, b; };
namespace in { typedef long long big; }
}
struct Outer { struct Inner { char c[3]; }; typedef double real; };

template <class T> struct Box {
    T v;
    int size() const { return (int)sizeof(T); }
};
template <class T, class U> struct Two { T t; U u; };

Box<ns::word> at_file;
static int sum(const Box<ns::Pair>& b) { return b.v.a + b.v.b; }

template <class T> int nested_size()
{
    Box<ns::in::big> b;
    Box<T> t;
    return b.size() * 100 + t.size();
}

int main()
{
    Box<ns::word> x;
    x.v = 65535;
    Box<ns::Pair> p;
    p.v.a = 1;
    p.v.b = 2;
    Box<ns::in::big> b;
    Two<ns::word, ns::Pair> t;
    t.u.b = 5;
    Box<Box<ns::word> > bb;
    bb.v.v = 7;
    Box<Outer::Inner> oi;
    Box<Outer::real> r;
    r.v = 2.5;
    Box<ns::word>* fp = &at_file;
    fp->v = 9;
    printf("%d %d %d %d %d %d %d\n", x.v, x.size(), sum(p), b.size(), t.u.b, bb.v.v, (int)sizeof(t));
    printf("%d %.1f %d %d %d\n", oi.size(), r.v, r.size(), at_file.v, nested_size<ns::Pair>());
    return 0;
}
