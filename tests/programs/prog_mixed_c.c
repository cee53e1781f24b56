// Structures with arrays by value, nested aggregates, designated tables, wide strings,
// mixed signedness, conversions at the edges, function pointers returned, printf formats.
#include <stdio.h>
#include <stddef.h>
#include <string.h>
#include <math.h>
#include <wchar.h>
// Assigning or returning a Box copies both arrays, so changing c in main leaves b alone.
typedef struct { int v[4]; char tag[8]; } Box;
// The digit replaces the NUL that strcpy wrote at tag[3], so a new one is needed at tag[4]; k must
// be 0 to 9 to give a digit.
static Box mk(int k) { Box b; for (int i = 0; i < 4; i++) b.v[i] = k * i; strcpy(b.tag, "box"); b.tag[3] = '0' + k; b.tag[4] = 0; return b; }
struct Inner { short s; double d; };
struct Outer { char c; struct Inner in[2]; int tail; };
static int sq(int x) { return x * x; }
static int neg(int x) { return -x; }
typedef int (*fn)(int);
static fn pick(int k) { return k ? sq : neg; }
// Written without the typedef, and with the choice opposite to pick: for k = 1 pick gives sq and
// this gives neg, so the calls with 5 print 25 and -5.
static int (*pick2(int k))(int) { return k ? neg : sq; }
int main(void) {
    Box b = mk(3); Box c = b; c.v[0] = 99;
    printf("%d %d %s %d\n", b.v[3], c.v[0], c.tag, b.v[0]);
    struct Outer o = { 'x', { { 1, 1.5 }, { 2, 2.5 } }, 7 };
    struct Outer p = o; p.in[1].d = 9.25;
    // With 8-byte alignment for double, in starts at 8, tail at 40, and the size is padded to 48.
    printf("%d %g %g %d %zu %zu %zu\n", p.in[0].s, o.in[1].d, p.in[1].d, p.tail, sizeof(struct Outer), offsetof(struct Outer, in), offsetof(struct Outer, tail));
    // An entry without a designator follows the one before it, so "one" lands at index 1 although
    // it is written last.
    static const struct { const char* k; int v; } tbl[] = { [2] = { "two", 2 }, [0] = { "zero", 0 }, { "one", 1 } };
    for (int i = 0; i < 3; i++) printf("%s=%d ", tbl[i].k, tbl[i].v);
    printf("\n");
    const char* s = "abc" "def" "\x41\101\n";
    printf("%s", s);
    wchar_t ws[] = L"wide"; printf("%d %d\n", (int)wcslen(ws), (int)sizeof ws);
    // i is converted to unsigned, so 3 + -5 is 4294967294 and compares above 0; casting the
    // product back gives -15.
    unsigned u = 3; int i = -5; printf("%d %u %d\n", u + i > 0, u + i, (int)(u * i));
    long long ll = 3000000000; int k = 2; printf("%lld %lld\n", ll * k, ll / -k);
    // A NaN compares unequal even to itself.
    double nan = NAN; printf("%d %d %d\n", nan == nan, nan != nan, !!isnan(nan));
    printf("%d %d %d\n", (int)3.99, (int)-3.99, (int)(unsigned char)300);
    double big = 1e300; printf("%g %g\n", big * 10, -big * 10);
    // uc is promoted to int before the shift, so the result is 256 and no bit is lost.
    unsigned char uc = 0x80; printf("%d %d\n", uc << 1, (signed char)uc >> 1);
    short sh = -1; printf("%u %d\n", (unsigned short)sh, sh >> 4);
    int arr[10]; printf("%zu %zu %zu\n", sizeof arr, sizeof arr[0], sizeof(arr) / sizeof *arr);
    printf("%d %d\n", pick(1)(5), pick2(1)(5));
    int t = 1; double mixed = t ? 1 : 2.5; printf("%g\n", mixed);
    enum E { A = 1, B = 2, C = 4 } e = B | C; switch (e) { case 6: puts("six"); break; default: puts("other"); }
    long double ld = 1.5L; printf("%d\n", (int)(ld * 2));
    printf("%.3f %.3f %.3f\n", fmod(7.5, 2), atan2(1, 1), exp(1));
    // The size 5 counts the NUL, so only "trun" is kept.
    char str[32]; snprintf(str, 5, "%s", "truncate"); printf("%s %d\n", str, (int)strlen(str));
    printf("%5.1f|%-8s|%08.3f|%x|%X|%o|%c|%%\n", 3.14159, "left", -3.14159, 255, 255, 8, 'Z');
    return 0;
}
