// Class objects declared where a statement begins: in a for statement's
// initialiser (built once, destroyed when the loop ends, by break too), in
// an if condition (tested through its conversion, alive in both branches,
// destroyed after them); and "return T(args)" builds the result in place.
#include <stdio.h>

struct N {
    int id;
    N(int i) : id(i) { printf("build %d\n", id); }
    N(const N& o) : id(o.id + 100) { printf("copy %d\n", id); }
    ~N() { printf("destroy %d\n", id); }
    explicit operator bool() const { return id != 0; }
};

static N make(int i) { return N(i); }
static N make_braced(int i) { return N{ i * 2 }; }

struct Maker {
    int base;
    N make(int i) const { return N(base + i); }
};

int main()
{
    printf("-- for\n");
    for (N f(1); f.id < 3; f.id++)
        printf("f %d\n", f.id);
    for (N g = 5; g.id < 100; g.id++) {
        if (g.id == 6)
            break;
        printf("g %d\n", g.id);
    }
    printf("-- if\n");
    if (N n = N(7))
        printf("true %d\n", n.id);
    else
        printf("false %d\n", n.id);
    if (N z{ 0 })
        printf("true %d\n", z.id);
    else
        printf("false %d\n", z.id);
    printf("-- return\n");
    printf("made %d\n", make(8).id);
    printf("made %d\n", make_braced(9).id);
    Maker m = { 20 };
    printf("made %d\n", m.make(1).id);
    int k = 0;
    while (make(k).id < 2)
        k++;
    printf("k %d\n", k);
    printf("-- end\n");
    return 0;
}
