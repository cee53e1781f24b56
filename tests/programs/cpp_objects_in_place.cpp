// An object or an array element initialised by "T(args)" or "T{args}" of
// its own class is built in place by that constructor: no temporary, no
// copy, no extra destructor call. An element "{a, b}" calls the constructor
// that takes a and b. Automatic, static local and file-scope objects alike.
#include <stdio.h>

struct Noisy {
    int id;
    Noisy() : id(0) { printf("default\n"); }
    Noisy(int i) : id(i) { printf("build %d\n", id); }
    Noisy(int a, int b) : id(a * 10 + b) { printf("pair %d\n", id); }
    Noisy(const Noisy& o) : id(o.id + 1000) { printf("copy %d\n", id); }
    ~Noisy() { printf("destroy %d\n", id); }
};

// No copy constructor of its own: a copy would be a plain one, still visible by its destructor calls.
struct Plain {
    int id;
    Plain(int i) : id(i) { printf("plain %d\n", id); }
    ~Plain() { printf("plain destroy %d\n", id); }
};

Noisy file_array[3] = { Noisy(1), { 2, 3 }, 4 };
Noisy file_single = Noisy(5);

static void automatic()
{
    printf("-- automatic\n");
    Noisy a[3] = { Noisy(11), Noisy{ 12 } };
    Plain p[2] = { Plain(13), Plain(14) };
    Noisy x = Noisy(15);
    Noisy y{ Noisy{ 16 } };
    Noisy z = Noisy(1, 7);
    Noisy w(Noisy(18));
    Noisy v(Noisy{ 19 });
    Noisy copied = x;
    printf("%d %d %d %d %d %d %d %d %d\n", a[0].id, a[1].id, a[2].id, p[0].id, p[1].id, x.id, y.id, z.id, copied.id);
    printf("%d %d\n", w.id, v.id);
}

static void statics()
{
    printf("-- static locals\n");
    static Noisy s[3] = { Noisy(21), { 2, 2 }, Noisy(2, 3) };
    static Plain sp[2] = { Plain(24), Plain(25) };
    static Noisy one = Noisy(26);
    printf("%d %d %d %d %d %d\n", s[0].id, s[1].id, s[2].id, sp[0].id, sp[1].id, one.id);
}

int main()
{
    printf("%d %d %d %d\n", file_array[0].id, file_array[1].id, file_array[2].id, file_single.id);
    automatic();
    statics();
    statics();
    printf("-- exit\n");
    return 0;
}
