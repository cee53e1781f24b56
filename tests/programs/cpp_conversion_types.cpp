// Conversion functions to qualified and compound types: pointers to const and
// volatile, pointers to functions through a typedef, references, pointers to
// pointers, and const conversion functions, each called where its type is needed.
#include <stdio.h>
#include <string.h>
#include "check.h"

// Initialises variables and passes arguments from class objects, letting the wanted type select
// the conversion function to call. Where a class offers several conversions their results differ,
// so the checks can tell which one ran. Conversions to references and pointers are also checked
// for reaching the original member rather than a copy.
static int seven() { return 7; }
static int eight() { return 8; }
// A conversion function cannot spell out a function pointer type after operator, so it needs this
// name; int (*h)() takes the result because it is the same type.
typedef int (*Fn)();
typedef const char* Text;

struct Str {
    const char* s;
    operator const char*() { return s; }
};
struct CStr {
    char buf[8];
    operator const char*() const { return buf; }
    // A const CStr can use only the const overload, while char* from a plain one needs this. Both
    // give the address of buf, so the x written through w shows up through q.
    operator char*() { return buf; }
};
struct Vol {
    volatile int v;
    operator const volatile int*() { return &v; }
};
struct Func {
    int which;
    operator Fn() { return which ? eight : seven; }
};
struct Named {
    Text t;
    operator Text() const { return t; }
};
struct Ref {
    int cell;
    operator int&() { return cell; }
};
struct CRef {
    int cell;
    operator const int&() const { return cell; }
};
struct PP {
    char** pp;
    operator char**() { return pp; }
};
struct CV {
    int v;
    operator const unsigned int() const { return (unsigned)v; }
    operator volatile long*() { return 0; }
};

// Several conversions told apart by their results, defined outside the class.
struct Many {
    char b[4];
    operator const char*() const;
    operator char*();
    operator Fn() const;
    operator long() const;
    operator int() const;
    operator bool() const;
};
// Returns text other than b, so this conversion can be told from the char* one, which returns b
// itself.
Many::operator const char*() const { return "c"; }
Many::operator char*() { return b; }
Many::operator Fn() const { return seven; }
Many::operator long() const { return 70000L; }
Many::operator int() const { return 7; }
Many::operator bool() const { return b[0] != 0; }
struct Both {
    int v;
    operator int&() { return v; }
    operator int*() { return &v; }
    operator const char*() { return "both"; }
    operator char*() { return 0; }
};

static int length(const char* s) { return (int)strlen(s); }
static int read_cv(const volatile int* p) { return *p; }
static int call(Fn f) { return f(); }

int main()
{
    Str a = {"hello"};
    const char* p = a;
    CHECK(strcmp(p, "hello") == 0);
    CHECK(length(a) == 5);
    CHECK(strcmp(a, "hello") == 0);

    CStr c;
    strcpy(c.buf, "abc");
    const CStr& cc = c;
    const char* q = cc;
    char* w = c;
    w[0] = 'x';
    CHECK(q[0] == 'x' && length(cc) == 3);

    Vol v;
    v.v = 41;
    const volatile int* vp = v;
    CHECK(*vp == 41);
    CHECK(read_cv(v) == 41);

    Func f0 = {0}, f1 = {1};
    Fn g = f0;
    CHECK(g() == 7);
    CHECK(call(f1) == 8);
    int (*h)() = f1;
    CHECK(h() == 8);

    Named nm = {"named"};
    Text t = nm;
    CHECK(length(nm) == 5 && t[0] == 'n');

    Ref r = {1};
    int& cell = r;
    cell = 5;
    CHECK(r.cell == 5);
    CRef cr = {6};
    const int& k = cr;
    CHECK(k == 6);
    cr.cell = 9;
    // k stayed bound to cr.cell, so it follows the change from 6 to 9.
    CHECK(k == 9);

    char word[] = "xy";
    char* arr[2] = {word, 0};
    PP pp = {arr};
    char** got = pp;
    CHECK(got[0][1] == 'y');

    CV cv = {3};
    unsigned u = cv;
    CHECK(u == 3u);
    volatile long* vl = cv;
    CHECK(vl == 0);
    Many m;
    strcpy(m.b, "ab");
    const Many& cm = m;
    const char* mc = cm;
    char* mb = m;
    Fn mf = m;
    // A conversion to exactly long beats those to int and bool, which would need a further step,
    // so ml is 70000 and not 7; the int below is chosen the same way.
    long ml = m;
    int mi = m;
    bool mt = m;
    CHECK(strcmp(mc, "c") == 0 && mb == m.b && mf() == 7 && ml == 70000L && mi == 7 && mt);
    Both bo = {4};
    int& br = bo;
    int* bp = bo;
    // The const char* conversion matches exactly, while the char* one would need const added, so
    // bt is "both" and not null.
    const char* bt = bo;
    char* bn = bo;
    br = 5;
    CHECK(*bp == 5 && strcmp(bt, "both") == 0 && bn == 0);
    printf("%s %s %d %ld %d %d | %d %s\n", mc, mb, mf(), ml, mi, (int)mt, *bp, bt);
    printf("%s %s %d %d %d %s %d %d %c %u\n", p, q, *vp, g(), h(), t, cell, k, got[0][0], u);
    printf("failures %d\n", failures);
    return failures;
}
