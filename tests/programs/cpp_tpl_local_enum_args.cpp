// Enumerations declared in function bodies as template arguments: deduced and written,
// scoped and unscoped, named and unnamed, with an underlying type, in class and function
// templates, through decltype, two bodies with enumerations of the same name, and their
// enumerators used in the body; scoped enumerations returned by member functions.
#include <stdio.h>

template <class T> int as_int(T t) { return (int)t; }
template <class T> int size_of(T) { return (int)sizeof(T); }
template <class T> struct Wrap {
    T v;
    T get() const { return v; }
};
template <class T> T larger(T a, T b) { return a < b ? b : a; }
template <class T, class U> struct Pair { T first; U second; };

enum class Mode : short { OFF, ON = 300 };
struct Switch {
    Mode m;
    Mode get() { return m; }
    Mode peek() const { return m; }
    static Mode fixed() { return Mode::ON; }
};

static int first_body()
{
    enum Level { LOW = 1, HIGH = 7 };
    Level l = HIGH;
    Wrap<Level> w = {LOW};
    return as_int(l) * 100 + as_int(w.get()) * 10 + (larger(LOW, HIGH) == HIGH);
}

static int second_body()
{
    enum Level { LOW = 4, MID, HIGH = 9 };  // the same name as in first_body: another type
    Wrap<Level> w = {MID};
    return as_int(w.v) * 10 + as_int(HIGH) - 9;
}

int main()
{
    enum Color { RED, GREEN = 5, BLUE };
    enum class Dir : char { N = 'n', S = 's' };
    enum Big : long long { HUGE_VALUE = 1LL << 40 };
    Color c = BLUE;
    printf("deduced %d %d %d\n", as_int(c), as_int(GREEN), size_of(Dir::S));
    Wrap<Color> w = {GREEN};
    Wrap<Dir> d = {Dir::S};
    printf("wrapped %d %c %d %d\n", (int)w.v, (char)d.get(), (int)sizeof(Wrap<Dir>), (int)sizeof(Wrap<Big>));
    Pair<Color, Dir> p = {RED, Dir::N};
    printf("pair %d %c %d\n", (int)p.first, (char)p.second, larger(RED, BLUE));
    printf("big %d %lld\n", size_of(HUGE_VALUE), (long long)larger(HUGE_VALUE, HUGE_VALUE));
    printf("bodies %d %d\n", first_body(), second_body());
    enum { ONE = 1, TWO } unnamed = TWO;
    Wrap<decltype(unnamed)> wu = {ONE};
    int local = 3;
    Wrap<decltype(local)> wl = {local + 1};
    printf("unnamed %d %d %d %d\n", as_int(unnamed), as_int(wu.get()), size_of(TWO), wl.get());
    Switch sw = {Mode::ON};
    const Switch& csw = sw;
    printf("members %d %d %d\n", (int)sw.get(), (int)csw.peek(), (int)Switch::fixed());
    return 0;
}
