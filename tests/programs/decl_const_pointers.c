/* Const pointers (a const after '*') stay usable through their pointees; their declarations
   match declarations without that const; member offsets through a null pointer under '&' are
   static constants. */
#include <stddef.h>
#include "check.h"

/* With 4-byte int and 8-byte aligned double, q sits at 4, arr at 8, in at 20 and in.y at 24; d
   would start at 28 but is padded up to 32. */
struct T { int a; int q; int arr[3]; struct { int x, y; } in; double d; };

int f(char* const e);
/* A const on the parameter itself is not part of the function type, so this defines the f declared
   above; g pairs up the same way, with the const on the definition instead. */
int f(char* e) { return *e; }
int g(int* p);
int g(int* const p) { *p += 1; return *p; }
extern int* const gp;
int x = 7;
int* const gp = &x;
int (*fp)(char*) = f;

size_t off_q = (size_t)&((struct T*)0)->q;
size_t off_y = offsetof(struct T, in.y);
size_t off_d = offsetof(struct T, d);
/* Nothing is loaded: & cancels the access, leaving 8 for arr plus 2 * 4 for the element, which is
   16. */
size_t off_arr2 = (size_t)&((struct T*)0)->arr[2];
int size_q = sizeof(((struct T*)0)->q);
const int**** const* p8;
int* const* const* const p3 = 0;
struct S { char* const name; int* const v; };
int k0 = 3;
struct S gs = { "n", &k0 };
char n0[] = "ab", n1[] = "cd";
char* const names[] = { n0, n1 };

static int sum(const int* const v, int n)
{
    int s = 0;
    for (int i = 0; i < n; i++)
        s += v[i];
    return s;
}

int main(int argc, char* const* argv)
{
    char c = 'a';
    int* const q = &x;
    *q = 8;
    CHECK(x == 8);
    CHECK(f(&c) == 'a');
    CHECK(fp(&c) == 'a');
    CHECK(g(gp) == 9 && x == 9);
    CHECK(argc > 0 && argv[0] != 0);
    int v[3] = { 1, 2, 3 };
    int* const pv = v;
    pv[1] = 5;
    *(pv + 2) = 6;
    CHECK(sum(pv, 3) == 12);
    char* const* const rows = names;
    **rows = 'x';
    CHECK(names[0][0] == 'x' && rows[1][1] == 'd');
    const char* const fixed = "const";
    CHECK(fixed[4] == 't');
    /* The volatile qualifies vp itself, not the int it points to. */
    int* volatile vp = &k0;
    *vp = 4;
    CHECK(k0 == 4);
    *gs.v = 5;
    CHECK(k0 == 5 && gs.name[0] == 'n' && p8 == 0 && p3 == 0);
    /* ls.name points at the writable array n1, so its characters may be changed, whereas gs.name
       points at a string literal and is only read. */
    struct S ls = { n1, &x };
    *ls.v = 11;
    ls.name[0] = 'z';
    CHECK(x == 11 && n1[0] == 'z');
    CHECK(off_q == 4 && off_y == 24 && off_d == 32 && off_arr2 == 16 && size_q == 4);
    printf("%d %d %d %d %d\n", (int)off_q, (int)off_y, (int)off_d, size_q, (int)off_arr2);
    printf("%s\n", failures ? "failed" : "ok");
    return failures;
}
