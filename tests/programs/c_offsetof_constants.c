// offsetof in the address form that the headers define, ((size_t)&((T*)0)->m),
// is an integer constant: an array size, an enum value, a case label, a static
// initialiser, and an ordinary value inside a function.
#include <stdio.h>
#include <stddef.h>

// Checks member offsets of one padded record at compile time and again at run time. The macro and
// offsetof feed array bounds, enum values and switch labels, and main prints each result through
// int casts. With a 4-byte int and an 8-byte aligned double, c, i, d, s and in lie at 0, 4, 8, 16
// and 24.
struct rec { char c; int i; double d; short s[3]; struct { int a, b; } in; };
#define OFF(T, m) ((size_t) & ((T *)0)->m)

static char buf[OFF(struct rec, d)];
// s[1] is one short past 16, so E_S is 18; in.b is one int past 24, so E_B is 28.
enum { E_I = OFF(struct rec, i), E_S = (int)OFF(struct rec, s[1]), E_B = offsetof(struct rec, in.b) };
static const size_t table[] = { OFF(struct rec, c), OFF(struct rec, i), OFF(struct rec, d), OFF(struct rec, in.a) };
static int static_off = (int)OFF(struct rec, in);
// A base of 16 instead of null shifts the result: 16 + 4 gives 20.
static char *from_base = (char *)&((struct rec *)16)->i;
// A false condition gives a negative array size, which stops compilation.
typedef char fits[OFF(struct rec, in) == 24 ? 1 : -1];

static const char *which(size_t off)
{
    switch (off) {
    case OFF(struct rec, c): return "c";
    case OFF(struct rec, i): return "i";
    case OFF(struct rec, d): return "d";
    case offsetof(struct rec, s): return "s";
    default: return "?";
    }
}

static int num(size_t off) { return (int)off; }
static int address(int *p) { return (int)(size_t)p; }

int main(void)
{
    printf("sizes %d %d %d %d %d %d\n", (int)sizeof buf, E_I, E_S, E_B, static_off, (int)sizeof(fits));
    printf("table %d %d %d %d\n", (int)table[0], (int)table[1], (int)table[2], (int)table[3]);
    printf("which %s %s %s %s %s\n", which(0), which(offsetof(struct rec, i)), which(8),
           which(offsetof(struct rec, s)), which(3));
    size_t v = offsetof(struct rec, in.b);
    int *p = &((struct rec *)0)->i;
    long long w = (long long)&((struct rec *)0)->s[2];
    printf("values %d %d %d %d %d\n", num(v), address(p), (int)w, num(4 + offsetof(struct rec, d)),
           (int)(size_t)from_base);
    int local[OFF(struct rec, i)];
    printf("local %d\n", (int)(sizeof local / sizeof local[0]));
    return 0;
}
