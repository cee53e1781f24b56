/* Parenthesised declarators: a declarator name in parentheses after "*",
   and parenthesised abstract declarators in parameter lists. */
#include <stdio.h>

/* Functions declared with extra parentheses are called and their results printed, so the output
   shows how the declarators were read. getp and local return addresses inside store, slot leads to
   its second element, and newstate changes the one static st. */
static int store[4] = {10, 20, 30, 40};

int *(getp)(int x);
int *(getp)(int x) { return &store[x]; }
static int **(getpp)(void);
static int *slot = &store[1];
static int **(getpp)(void) { return &slot; }
char *(name_of)(int k), (letter)(int k);
char *(name_of)(int k) { return k ? "one" : "zero"; }
char (letter)(int k) { return (char)('a' + k); }
const int *((first))(const int *p) { return p; }

/* An unnamed array parameter becomes a pointer to int, so this agrees with the definition of f8
   below. */
int f8(int ([4]), int);
/* The inner parentheses denote an unnamed function taking int, which as a parameter becomes a
   pointer to function. */
int f9(int ((int)), int);
int f10(int ([]), int ((void)));
int f11(int (([2][3])), int);
int f12(int (*)[4], int ((*)(int)));
static int triple(int x) { return 3 * x; }
static int seven(void) { return 7; }
int f8(int a[4], int n) { return a[0] + a[3] + n; }
int f9(int h(int), int n) { return h(n); }
int f10(int a[], int g(void)) { return a[2] + g(); }
int f11(int m[2][3], int r) { return m[r][2]; }
int f12(int (*rows)[4], int (*h)(int)) { return h(rows[0][1]); }

typedef struct State { int v; } State;
typedef int (*Fn)(int);
static State st = {9};
State *(newstate)(int x);
const char *(typename_of)(State *L, int t);
static int dbl(int x) { return 2 * x; }
Fn (getfn)(void);

/* handler names a function type, not a pointer, which is why apply adds the star. */
typedef int (handler)(int);
int apply(handler (*fp), int v) { return fp(v) + 1; }

int main(void)
{
    int *(local)(int x);
    printf("%d %d\n", *getp(2), *local(3));
    printf("%d\n", **getpp());
    printf("%s %s %c\n", name_of(0), name_of(1), letter(2));
    printf("%d\n", *first(store + 3));
    int a[4] = {1, 2, 3, 4};
    int m[2][3] = {{1, 2, 3}, {4, 5, 6}};
    /* Prints 1 + 4 + 10 = 15, 3 * 7 = 21, 3 + 7 = 10, then m[1][2] = 6 and 3 * 2 = 6. */
    printf("%d %d %d %d %d\n", f8(a, 10), f9(triple, 7), f10(a, seven), f11(m, 1), f12(&a, triple));
    printf("%d\n", apply(triple, 5));
    int (*(pick))(int) = triple;
    printf("%d\n", pick(4));
    State *L = newstate(3);
    printf("%d %s %d\n", L->v, typename_of(L, 1), getfn()(4));
    return 0;
}
int *(local)(int x) { return &store[x]; }
/* st starts at 9 and keeps what is added, so newstate(3) leaves 12 and a further call would build
   on that. */
State *(newstate)(int x) { st.v += x; return &st; }
const char *(typename_of)(State *L, int t) { (void)L; return t ? "number" : "nil"; }
Fn (getfn)(void) { return dbl; }
