/* _Generic: the association chosen by the controlling expression's type after
   lvalue conversion, in macros, in constant expressions, never evaluated. */
#include <stdio.h>
#include <math.h>

#define TYPE_NAME(x) _Generic((x), \
    _Bool: "bool", char: "char", signed char: "signed char", unsigned char: "unsigned char", \
    short: "short", unsigned short: "unsigned short", int: "int", unsigned: "unsigned", \
    long: "long", unsigned long: "unsigned long", long long: "long long", \
    unsigned long long: "unsigned long long", float: "float", double: "double", \
    char*: "char*", const char*: "const char*", int*: "int*", const int*: "const int*", \
    void*: "void*", int (*)(int): "int (*)(int)", struct point: "struct point", \
    struct point*: "struct point*", int**: "int**", default: "other")

#define my_cbrt(x) _Generic((x), float: cbrtf, default: cbrt)(x)

struct point { int x, y; };
typedef unsigned int word;

static int twice(int v) { return 2 * v; }

static int calls;
static int counted(void) { return ++calls; }

enum { SIZE_OF_LONG = _Generic(1L, long: sizeof(long), default: 0) };
static const int picked = _Generic(1.0f, float: 10, double: 20, default: 30);
static int table[_Generic((char)0, char: 3, default: 1)];

int main(void)
{
    char c = 'a';
    signed char sc = 1;
    unsigned char uc = 2;
    short s = 3;
    long l = 4;
    unsigned long ul = 5;
    long long ll = 6;
    unsigned long long ull = 7;
    float f = 8;
    double d = 9;
    const int ci = 10;
    volatile short vs = 11;
    int arr[4] = { 0 };
    const char text[] = "abc";
    char buf[8];
    struct point pt = { 1, 2 };
    struct point* pp = &pt;
    int* ip = arr;
    int** ipp = &ip;
    const int* cip = &ci;
    void* vp = 0;
    word w = 12;
    _Bool b = 1;

    printf("%s %s %s %s\n", TYPE_NAME(c), TYPE_NAME(sc), TYPE_NAME(uc), TYPE_NAME(s));
    printf("%s %s %s %s\n", TYPE_NAME(l), TYPE_NAME(ul), TYPE_NAME(ll), TYPE_NAME(ull));
    printf("%s %s %s %s\n", TYPE_NAME(f), TYPE_NAME(d), TYPE_NAME(b), TYPE_NAME(w));
    /* Qualifiers of the value are dropped; those of what a pointer points at stay. */
    printf("%s %s %s %s\n", TYPE_NAME(ci), TYPE_NAME(vs), TYPE_NAME(cip), TYPE_NAME(ip));
    /* Arrays and functions become pointers. */
    printf("%s %s %s %s\n", TYPE_NAME(arr), TYPE_NAME(text), TYPE_NAME(buf), TYPE_NAME(twice));
    printf("%s %s %s %s\n", TYPE_NAME(pt), TYPE_NAME(pp), TYPE_NAME(ipp), TYPE_NAME(vp));
    /* Literals, and the types that arithmetic gives. */
    printf("%s %s %s %s\n", TYPE_NAME(1), TYPE_NAME(1u), TYPE_NAME(1.0), TYPE_NAME('x'));
    printf("%s %s %s %s\n", TYPE_NAME(c + c), TYPE_NAME(s * 2L), TYPE_NAME(f + 1), TYPE_NAME("lit"));
    printf("%s %s %s\n", TYPE_NAME(&pt), TYPE_NAME(*ipp), TYPE_NAME(pt.x));
    printf("%s %s\n", TYPE_NAME(&arr[0]), TYPE_NAME((short)ll));
    /* No association of the type: the default one. */
    printf("%s\n", TYPE_NAME((long double)1));

    /* The controlling expression is not evaluated; only the chosen one is. */
    int n = _Generic(counted(), int: 5, default: 6);
    int m = _Generic(d, double: counted(), float: counted() + 100);
    printf("n %d m %d calls %d\n", n, m, calls);

    /* A selection as a function designator, called. */
    printf("%.3f %.3f\n", (double)my_cbrt(27.0f), my_cbrt(64.0));
    printf("%d\n", _Generic(twice, int (*)(int): twice, default: 0)(21));

    /* In constant expressions: an enumerator, a static's initializer, an array bound, a case. */
    printf("%d %d %d\n", SIZE_OF_LONG, picked, (int)(sizeof table / sizeof table[0]));
    switch (2) {
    case _Generic(c, char: 2, default: 9):
        printf("case two\n");
        break;
    default:
        printf("no case\n");
    }
    /* The association's expression is an lvalue of its own: it can be assigned. */
    _Generic(l, long: l, default: d) = 40;
    printf("l %ld\n", l);
    /* Default may stand anywhere in the list, and an association of no match is never chosen. */
    printf("%d\n", _Generic(s, default: 1, short: 2, int: 3));
    /* A macro of the library function's own name, which its expansion names again. */
#undef cbrt
#define cbrt(x) _Generic((x), float: cbrtf, default: cbrt)(x)
    printf("%.2f %.2f\n", cbrt(125.0), (double)cbrt(8.0f));
    return 0;
}
