// Member templates: member function templates of class templates and of plain
// classes, called with their arguments after '.' and '->', one instance per
// argument list, and instances that use the class's members.
#include <stdio.h>
#include "check.h"

template <class T> struct Box {
    T v;
    template <class U> U as() const { return (U)v; }
    template <class U, int K> U scaled() const { return (U)(v * K); }
};

struct Store {
    int values[4];
    double weight;
    template <class T> T get(int i) const { return (T)values[i] * (T)weight; }
    template <int N> int first() const
    {
        int s = 0;
        for (int i = 0; i < N; i++)
            s += values[i];
        return s;
    }
};

int main()
{
    Box<double> b = { 3.75 };
    CHECK(b.as<int>() == 3);
    CHECK(b.as<double>() == 3.75);
    CHECK(b.as<char>() == 3);
    CHECK((b.scaled<int, 2>() == 7));
    Box<int> bi = { 7 };
    CHECK(bi.as<double>() / 2 == 3.5);
    const Box<double>* pb = &b;
    CHECK(pb->as<int>() == 3);

    Store s = { { 1, 2, 3, 4 }, 0.5 };
    CHECK(s.get<double>(3) == 2.0);
    CHECK(s.get<int>(3) == 0);
    CHECK(s.first<3>() == 6);
    Store* ps = &s;
    CHECK(ps->first<4>() == 10);
    CHECK(ps->get<double>(1) == 1.0);

    printf("%s\n", failures ? "failed" : "ok");
    return 0;
}
