// Forms that real C programs and their headers write: a function-pointer
// typedef that names a struct defined later, the conditional operator over
// void functions, array parameters compared as pointers, and attributes
// inside type names.
#include <stdio.h>

// A function-pointer typedef over an incomplete struct, then the struct.
typedef struct state state;
typedef int (*cfunc)(state *L);
typedef void (*hook)(state *L, int n);
struct state { int top; cfunc f; hook h; };
static int getter(state *L) { return L->top; }
static void stepper(state *L, int n) { L->top += n; }
static const cfunc funcs[] = { getter, 0 };

// The conditional operator over two void functions.
static int counter;
static void neg(void) { counter = -counter; }
static void nop(void) { }

// Array parameters are pointers.
static int g[4][3][3];
static int same_plane(int x[3][3]) { return x == g[1]; }
static int same_plane_pointer(int (*x)[3]) { return x == g[1] || g[2] == x; }
static int row_of_param(int x[][3], int (*y)[3]) { return x == y && x != g[3]; }
static int rows_apart(int x[3][3]) { return (int)(x - g[1]) + (x < g[2]) * 10 + (g[3] >= x) * 100; }
static int same_row(int r[3], int (*p)[3]) { return r == p[0] && r != p[1]; }
static int lt(int a[], int *b) { return a < b; }

static int answer(void) { return 42; }

int main(void)
{
    state s = { 5, getter, stepper };
    cfunc f = getter;
    hook h = stepper;
    s.f = f;
    h(&s, 3);
    s.h(&s, 1);
    printf("state %d %d %d\n", f(&s), s.f(&s), funcs[0](&s));

    counter = 3;
    for (int c = 0; c < 3; c++) {
        (c ? neg : nop)();
        printf("cond %d\n", counter);
    }
    void (*pick)(void) = counter > 0 ? neg : nop;
    pick();
    printf("picked %d\n", counter);

    printf("array params %d %d %d %d\n", same_plane(g[1]), same_plane(g[2]), same_row(g[0][1], &g[0][1]),
           lt(g[0][0], g[0][1]));
    printf("row pointers %d %d %d\n", same_plane_pointer(g[2]), same_plane_pointer(g[3]), row_of_param(g[1], g[1]));
    printf("rows apart %d %d\n", rows_apart(g[2]), rows_apart(g[1]));

    void *fp = (void *)answer;
    int v1 = ((__attribute__((noinline)) int (*)(void))fp)();
    int (*q)(void) = (int (__attribute__((noinline)) *)(void))fp;
    int v2 = q();
    int v3 = ((int (__attribute__((unused)) *)(void))fp)();
    printf("attributes %d %d %d %d\n", v1, v2, v3, (int)sizeof(__attribute__((aligned(8))) int));
    return 0;
}
