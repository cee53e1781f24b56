// An object initialised by a call that returns its class by value is that
// call's result: built in place by the function, with no temporary, no
// copy and no extra destructor call; for members, arrays, static locals and
// file-scope objects too.
#include <stdio.h>
struct N {
    int id;
    N(int i) : id(i) { printf("build %d\n", id); }
    N(const N& o) : id(o.id + 100) { printf("copy %d\n", id); }
    ~N() { printf("destroy %d\n", id); }
};
static N make(int i) { return N(i); }
struct Maker { int base; N make(int i) const { return N(base + i); } };
static N twice(const N& n) { return N(n.id * 2); }
struct Holder {
    N n;
    N m = make(31);
    Holder() : n(make(30)) {}
};
N file_made = make(1);
int main()
{
    N r = make(8);
    N s(make(9));
    Maker m = { 20 };
    N t = m.make(1);
    N u = twice(make(3));
    static N st = make(4);
    N arr[2] = { make(5), make(6) };
    N copy = r;
    Holder h;
    printf("%d %d\n", h.n.id, h.m.id);
    printf("%d %d %d %d %d %d %d %d %d\n", r.id, s.id, t.id, u.id, st.id, arr[0].id, arr[1].id, copy.id, file_made.id);
    return 0;
}
