// Direct initialisation of every kind of type: T v(x), T v{x}, T v{}, T v = {} for
// scalars, pointers, references, enumerations and auto, as locals, statics, globals,
// static data members, default member initialisers and constructor initialiser lists.
#include <stdio.h>
// Declares variables in many initialiser forms at file scope, as class members and as locals, then
// compares them in main with the values those forms must give. A mismatch prints a line and adds
// to fails, and main carries on, so one run reports them all. The exit status is 0 either way; the
// count on the last line tells the result.
static int fails;
// Both sides are converted to long long, which cuts off fractions, so doubles are scaled to a
// whole number first: 2.5 is checked as gd * 2 against 5.
#define CHECK(e, v) do { long long _v = (long long)(e); if (_v != (long long)(v)) { printf("FAIL %s:%d %s = %lld\n", __FILE__, __LINE__, #e, _v); fails++; } } while (0)
int ga(3);
double gd(2.5);
int gb{};
int gc = {};
int gz{9};
int *gp(&ga);
static int sg(11);
enum Color { RED, GREEN, BLUE };
Color gcol(BLUE);
struct S { static int n; static double q; int v; };
int S::n(21);
double S::q{0.25};
// These stay function declarations although they look like ga(3): the parentheses hold a type, a
// parameter or nothing, not a value. In from_type(cnt) that depends on cnt being known as a
// typedef.
int twice(int);
int thrice(int v);
int none();
int none2(void);
int sum_all(int n, ...);
typedef int cnt;
int from_type(cnt);
int twice(int v) { return 2 * v; }
int thrice(int v) { return 3 * v; }
int none() { return 1; }
int none2(void) { return 2; }
int sum_all(int n, ...) { return n; }
int from_type(cnt c) { return c + 1; }
const char *gname("zk");
// The int 2 needs a double temporary, whose life is extended to that of the reference, so main can
// still read it.
const double& gdr(2);
const long long& glr = 3;
struct E { enum { K = 3 }; typedef int type; static int count; static int get() { return 8; } };
int E::count = 5;
int with_type(E::type);
int with_type(E::type v) { return v * 2; }
// E::K is a value, so gk is a variable holding 3, whereas E::type in with_type above is a type and
// makes a function.
int gk(E::K);
struct M {
    int a = 4;
    int b{5};
    int c{};
    double d = 0;
    // This initialiser replaces d's default of 0, so m.d * 4 is 5; a, b and c keep their defaults.
    M() : d(1.25) {}
};
struct M2 {
    int a{}; int b = {}; int *p{nullptr}; double d{1.5}; char c{'x'}; int e = {7};
    int f, g, h; double k;
    // Empty parentheses or braces zero f, g and k, which would otherwise be left indeterminate.
    M2() : f(), g{}, h{3}, k() {}
};
struct N {
    int x, y;
    int *p;
    // Members are initialised in declaration order; p points into the same object.
    N(int v) : x(v), y{v + 1}, p(&x) {}
};
int main() {
    int v(5);
    CHECK(v, 5);
    int a = 1; int w(a);
    CHECK(w, 1);
    double d(1.5);
    CHECK(d * 2, 3);
    int *p(&a);
    CHECK(*p, 1);
    int y{};
    CHECK(y, 0);
    int x = {};
    CHECK(x, 0);
    int z{7};
    CHECK(z, 7);
    int e(a + v * 2);
    CHECK(e, 11);
    long long ll(1LL << 40);
    CHECK(ll >> 40, 1);
    char c('A');
    CHECK(c, 65);
    unsigned u{3u};
    CHECK(u, 3);
    // Writing through r leaves a at 9, which cond (10, as 9 > 5) and call (2 * 9 = 18) rely on
    // further down.
    int &r(a);
    r = 9;
    CHECK(a, 9);
    const int k(6);
    CHECK(k, 6);
    static int s(12);
    CHECK(s, 12);
    static int s2{13};
    CHECK(s2, 13);
    static int s3{};
    CHECK(s3, 0);
    static double sd(0.5);
    CHECK(sd * 4, 2);
    CHECK(ga, 3); CHECK(gd * 2, 5); CHECK(gb, 0); CHECK(gc, 0); CHECK(gz, 9); CHECK(*gp, 3); CHECK(sg, 11);
    M m;
    CHECK(m.a, 4); CHECK(m.b, 5); CHECK(m.c, 0); CHECK(m.d * 4, 5);
    N n(7);
    CHECK(n.x, 7); CHECK(n.y, 8); CHECK(*n.p, 7);
    for (int i(0), j{2}; i < 1; i++) CHECK(j, 2);
    int arr[3]{1, 2};
    S sv; sv.v = 3;
    S *ps(&sv);
    CHECK(ps->v, 3);
    S &rs(sv);
    rs.v = 4;
    CHECK(sv.v, 4);
    const S *cps{&sv};
    CHECK(cps->v, 4);
    Color col(GREEN);
    CHECK(col, 1); CHECK(gcol, 2);
    CHECK(S::n, 21); CHECK(S::q * 8, 2);
    int twice(int);
    CHECK(twice(4), 8); CHECK(thrice(2), 6); CHECK(none() + none2(), 3); CHECK(sum_all(5, 1), 5);
    CHECK(from_type(6), 7);
    int neg(-3);
    CHECK(neg, -3);
    int cond(a > 5 ? 10 : 20);
    CHECK(cond, 10);
    int paren((4));
    CHECK(paren, 4);
    int call(twice(a));
    CHECK(call, 18);
    int nsz(sizeof(int));
    CHECK(nsz, 4);
    bool bl(true);
    CHECK(bl, 1);
    unsigned long long big(~0ULL);
    CHECK(big == ~0ULL, 1);
    const char *name("abc");
    CHECK(name[1], 'b'); CHECK(gname[0], 'z');
    int *np(nullptr);
    CHECK(np == 0, 1);
    int *zp{};
    CHECK(zp == 0, 1);
    double dz{};
    CHECK(dz == 0.0, 1);
    // The last group is the initialiser; the two before it belong to the function pointer's
    // declarator.
    int (*fp)(int)(&twice);
    CHECK(fp(5), 10);
    // Each declarator is in scope for those after it, so last is 1 + 2 + 3 = 6.
    int many(1), more{2}, most = 3, last(many + more + most);
    CHECK(last, 6);
    int ek(E::K), ec(E::count), eg(E::get());
    CHECK(ek + ec + eg, 16); CHECK(gk, 3);
    int with_type(E::type);
    CHECK(with_type(4), 8);
    M2 m2;
    CHECK(m2.a + m2.b, 0); CHECK(m2.p == 0, 1); CHECK(m2.d * 2, 3); CHECK(m2.c, 'x'); CHECK(m2.e, 7);
    CHECK(m2.f + m2.g, 0); CHECK(m2.h, 3); CHECK(m2.k == 0.0, 1);
    int vz = int(), vw = int{}, vv = int{4};
    double vd = double{}, ve = double{2.5};
    CHECK(vz + vw, 0); CHECK(vv, 4); CHECK(vd == 0.0, 1); CHECK(ve * 2, 5);
    CHECK(twice(int{3}), 6); CHECK(long{7} + char{1}, 8);
    auto ax(5);
    // Deduces double, not an initializer_list, which the sizeof check confirms.
    auto ay{2.5};
    const auto az(ax * 2);
    auto aw(&ax);
    CHECK(ax + az, 15); CHECK(ay * 2, 5); CHECK(sizeof(ay), 8); CHECK(*aw, 5);
    const int& ir5(5);
    const double& dr2(2);
    // Binds to an int temporary holding 2, not to the double.
    const int& ir27 = 2.7;
    static const double& sdr(7);
    CHECK(ir5, 5); CHECK(dr2 * 2, 4); CHECK(ir27, 2); CHECK(sdr * 2, 14); CHECK(gdr * 2, 4); CHECK(glr, 3);
    static int *sp(&s);
    CHECK(*sp, 12);
    CHECK(arr[1], 2); CHECK(arr[2], 0);
    printf("done %d\n", fails);
    return 0;
}
