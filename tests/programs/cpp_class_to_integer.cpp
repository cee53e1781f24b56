// Class values with a conversion to an integer or a pointer wherever an
// integer or a pointer is needed: switch, case-free arithmetic, array
// offsets, conditions, shifts, logical operators and the conditional operator.
#include <stdio.h>
#include "check.h"

struct I {
    int v;
    I(int k) : v(k) {}
    operator int() const { return v; }
};
struct C {
    char c;
    C(char k) : c(k) {}
    operator char() const { return c; }
};
struct S {
    short s;
    // Not being const, this conversion works only on a modifiable S, unlike the others here.
    operator short() { return s; }
};
struct E {
    enum Kind { red = 1, green = 2, blue = 4 } k;
    operator Kind() const { return k; }
};
struct Q {
    const char* t;
    operator const char*() const { return t; }
};
struct B {
    bool b;
    operator bool() const { return b; }
};

static I make(int k) { return I(k); }
static const char* name(int k)
{
    // The temporary is converted once to the int that selects the label, so name(4) gives "few"
    // and name(9) falls to "many".
    switch (make(k)) {
    case 1: return "one";
    case 2: return "two";
    case 3: case 4: return "few";
    default: return "many";
    }
}

int main()
{
    I a(3), b(4);
    switch (a) {
    case 3: CHECK(1); break;
    default: CHECK(0);
    }
    C c('x');
    switch (c) {
    case 'x': break;
    default: CHECK(0);
    }
    S s = {-2};
    switch (s) {
    case -2: break;
    default: CHECK(0);
    }
    E e = {E::green};
    switch (e) {
    case E::green: break;
    default: CHECK(0);
    }
    // A const object can be converted only because I's operator int is a const member.
    const I ci(9);
    switch (ci) {
    case 9: break;
    default: CHECK(0);
    }
    I& ri = b;
    switch (ri) {
    case 4: break;
    default: CHECK(0);
    }
    I* pi = &a;
    switch (*pi) {
    case 3: break;
    default: CHECK(0);
    }
    printf("%s %s %s %s\n", name(1), name(2), name(4), name(9));

    int arr[10] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    // b converts to the offset 4, so both orders of the addition reach arr[4], which holds 40.
    CHECK(*(arr + b) == 40);
    CHECK(*(b + arr) == 40);
    // The pointer starts at arr[7]; subtracting a, which is 3, moves it back to arr[4].
    int* at = arr + make(7);
    CHECK(*at == 70);
    at -= a;
    CHECK(*at == 40);
    arr[a + 0] = 33;
    CHECK(arr[3] == 33);
    CHECK(a + b == 7);
    CHECK(a * b - 2 == 10);
    CHECK(b / 2 == 2 && b % 3 == 1);
    CHECK((a << 2) == 12 && (b >> 1) == 2);
    CHECK((a & 1) == 1 && (a | b) == 7 && (a ^ b) == 7);
    // Each unary operator works on the converted int: ~3 is -4, and !3 is 0.
    CHECK(-a == -3 && ~a == -4 && !a == 0);
    CHECK(a < b && b > a && a != b && a == 3);
    CHECK(c + 1 == 'y');
    CHECK(s * 3 == -6);
    CHECK(e + 0 == 2);
    int x = a;
    x += b;
    CHECK(x == 7);
    long l = b;
    CHECK(l == 4);
    double d = a;
    CHECK(d == 3.0);
    if (a) CHECK(1); else CHECK(0);
    I z(0);
    if (z) CHECK(0);
    CHECK(a && b && !(a && z) && (z || b));
    CHECK((a ? 1 : 2) == 1 && (z ? 1 : 2) == 2);
    int n = 0;
    // The condition converts k again before each round, and k.v-- changes the value it reads: 3, 2
    // and 1 run the body, 0 ends the loop.
    for (I k(3); k; k.v--) n++;
    CHECK(n == 3);
    I w(2);
    while (w) w.v--;
    CHECK(w.v == 0);
    // z converts to 0, but the body runs before the test, which takes n from 3 to 4.
    do n++; while (z);
    CHECK(n == 4);

    Q q = {"text"};
    // q converts to its pointer before the addition, so q + 2 addresses the 'x' of "text".
    CHECK(*(q + 2) == 'x');
    const char* p = q;
    CHECK(p[3] == 't');
    if (q) CHECK(1);
    B t = {true}, f = {false};
    CHECK(t && !f);
    // t converts to true as the condition, which selects 5.
    int picked = t ? 5 : 6;
    CHECK(picked == 5);
    printf("%d %d %d %ld %.1f %c %d\n", arr[3], a + b, x, l, d, *q, picked);
    printf("failures %d\n", failures);
    return failures;
}
