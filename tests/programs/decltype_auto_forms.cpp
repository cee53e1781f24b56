// decltype(auto) for variables and results: references kept where decltype gives them, values elsewhere;
// decltype of a parenthesised name, of a call returning a reference and of a reference variable.
#include <stdio.h>

int gv = 4;
int table[3] = { 10, 20, 30 };
int& ref() { return gv; }
int val() { return gv; }

decltype(auto) ref_result() { return (gv); }
decltype(auto) val_result() { return gv; }
decltype(auto) call_result() { return ref(); }
decltype(auto) element(int i) { return table[i]; }
decltype(auto) sum(int a, int b) { return a + b; }

struct Counter {
    int n;
    decltype(auto) count() { return (n); }
};

int main()
{
    decltype(auto) r = ref();
    r = 8;
    decltype(auto) v = val();
    v = 1;
    decltype(auto) p = (gv);
    p += 1;
    decltype(auto) q = gv;
    q = 100;
    printf("%d %d %d\n", gv, v, q);

    int& alias = gv;
    decltype(alias) a = gv;
    a = 2;
    decltype((gv)) b = gv;
    b *= 3;
    decltype(ref()) c = ref();
    c += 1;
    decltype(gv) d = gv;
    d = 0;
    decltype(val()) e = 5;
    printf("%d %d %d\n", gv, d, e);

    ref_result() = 11;
    int w = val_result();
    w++;
    call_result() += 1;
    element(1) = 21;
    printf("%d %d %d %d %d\n", gv, w, table[1], sum(2, 3), (int)sizeof(sum(2, 3)));
    Counter k = { 0 };
    k.count() += 5;
    k.count()++;
    printf("%d\n", k.n);
    return 0;
}
