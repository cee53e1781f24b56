// Messages of classes through the whole front end: objects of abstract
// classes, constructors that cannot be chosen for an object, a base or a
// member (each reported, the compile failing), and valid classes giving none.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "compile_messages.h"
#include "zkcompile.h"

// Compiles one source under the fixed name cls.cpp and returns the message text. The expected
// strings in the tables below begin with that name, so changing it here breaks their matches. The
// C test further down needs another file name and therefore calls compile_messages_of itself.
static std::string compile_messages(const char* source)
{
    return compile_messages_of("cls.cpp", source);
}

// Compiles each small program and looks for one expected message in the text that comes back. A
// failed EXPECT does not stop the loop, so one run shows every case that misses its message.
TEST(ClassMessages, ReportedAtTheirLines)
{
    struct Case {
        // Says in words what the program does wrong. It is used only as the label of a failed
        // check.
        const char* what;
        // A whole program with its own main, unlike the bodies of the later tables, so nothing is
        // put before it and its line numbers can be read straight from the string.
        const char* source;
        // A fragment that must occur somewhere in the output. It may stop after the error number,
        // or go on to a quoted name where the name matters: "error C2512: 'M'" shows that the
        // member's class lacks the constructor, not the class around it. A fragment without the
        // file and line, as for the union with a base, leaves the line unchecked.
        const char* message;
    } cases[] = {
        { "an abstract object", "struct A { virtual int f() = 0; };\nint main()\n{\n    A a;\n    return 0;\n}\n",
          "cls.cpp (4):error C2259" },
        { "an override with fewer parameters leaves the class abstract",
          "struct A { virtual int f(int x) = 0; };\nstruct C : A { int f() { return 1; } };\n"
          "int main()\n{\n    C c;\n    return 0;\n}\n",
          "cls.cpp (5):error C2259" },
        { "new of an abstract class", "struct A { virtual void g() = 0; };\nint main()\n{\n    A* p = new A;\n"
          "    return 0;\n}\n",
          "cls.cpp (4):error C2259" },
        { "no constructor for the arguments", "struct T { T(int a) {} };\nint main()\n{\n    T t(1, 2);\n"
          "    return 0;\n}\n",
          "cls.cpp (4):error C2512" },
        { "no default constructor for a base",
          "struct A { A(int x) {} };\nstruct D : A {\n    int k;\n    D() : k(1) {}\n};\nint main() { D d; return 0; }\n",
          "cls.cpp (4):error C2512: 'A'" },
        { "no default constructor for a member",
          "struct M { M(int a, int b) {} };\nstruct D {\n    M m;\n    D() {}\n};\nint main() { D d; return 0; }\n",
          "cls.cpp (4):error C2512: 'M'" },
        { "a list for new T[n] that leaves elements without a default constructor",
          "struct M { M(int a, int b) {} };\nint main()\n{\n    int n = 2;\n    M* p = new M[n]{{1, 2}};\n"
          "    return 0;\n}\n",
          "cls.cpp (5):error C2512: 'M'" },
        { "more values than a constant count of new", "int main()\n{\n    int* p = new int[1]{1, 2};\n"
          "    return 0;\n}\n",
          "cls.cpp (3):error C2078" },
        { "an underlying type that is not an integer", "enum class E : double { a };\nint main() { return 0; }\n",
          "cls.cpp (1):error C3168" },
        { "an enumerator that its underlying type cannot hold",
          "enum E : unsigned char { a = 255,\n    b };\nint main() { return 0; }\n", "cls.cpp (2):error C4369" },
        { "a scoped enumerator stored in an int", "enum class E : char { a, b };\nint main()\n{\n    int i = E::b;\n"
          "    return i;\n}\n", "cls.cpp (4):error C2440" },
        { "a number stored in a scoped enumeration", "enum class E { a };\nint main()\n{\n    E e = E::a;\n"
          "    e = 1;\n    return 0;\n}\n", "cls.cpp (5):error C2440" },
        { "one scoped enumeration stored in another", "enum class E { a };\nenum class F { b };\nint main()\n{\n"
          "    F f = E::a;\n    return 0;\n}\n", "cls.cpp (5):error C2440" },
        { "a scoped enumerator passed for an int", "enum class E { a };\nint f(int x) { return x; }\n"
          "int main()\n{\n    return f(E::a);\n}\n", "cls.cpp (5):error C2664" },
        { "a scoped enumerator returned as an int", "enum class E { a };\nint f()\n{\n    return E::a;\n}\n"
          "int main() { return f(); }\n", "cls.cpp (4):error C2440" },
        { "two interface identifiers for one class",
          "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) I;\n"
          "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abd\")) I { int k; };\nint main() { return 0; }\n",
          "cls.cpp (2):error C3121" },
        { "a member found in two bases",
          "struct A { int m; };\nstruct B { int m; };\nstruct C : A, B { };\nint main()\n{\n    C c;\n    return c.m;\n}\n",
          "cls.cpp (7):error C2385" },
        { "a member function named in two bases, called inside the class",
          "struct A { int f() { return 1; } };\nstruct B { int f() { return 2; } };\n"
          "struct C : A, B {\n    int g() { return f(); }\n};\nint main() { C c; return c.g(); }\n",
          "error C2385" },
        { "a member of two bases named through the derived class",
          "struct A { int m; };\nstruct B { int m; };\nstruct C : A, B {\n    int g() { return C::m; }\n};\n"
          "int main() { C c; return c.g(); }\n", "cls.cpp (4):error C2385" },
        { "a member of two bases named through the derived class on an object",
          "struct A { int m; };\nstruct B { int m; };\nstruct C : A, B { };\nint main()\n{\n    C c;\n"
          "    return c.C::m;\n}\n", "cls.cpp (7):error C2385" },
        { "one data member through two base subobjects",
          "struct A { int a; };\nstruct B1 : A { };\nstruct B2 : A { };\nstruct D : B1, B2 { };\n"
          "int main()\n{\n    D d;\n    return d.a;\n}\n",
          "cls.cpp (8):error C2385" },
        { "the same base written twice", "struct A { int a; };\nstruct D : A, A { };\nint main() { return 0; }\n",
          "cls.cpp (2):error C2500" },
        { "a union with a base", "struct A { int a; };\nunion U : A { int u; };\nint main() { return 0; }\n",
          "error C2570" },
        { "a pointer to a virtual base cast back to the derived class",
          "struct A { int a; };\nstruct B : virtual A { int b; };\nint main()\n{\n    B b;\n    A* p = &b;\n"
          "    return static_cast<B*>(p)->b;\n}\n", "cls.cpp (7):error C2385: 'A'" },
        { "a pointer to a member of a virtual base taken as the derived class's",
          "struct A { int a; };\nstruct B : virtual A { int b; };\nint main()\n{\n    int B::*m = &A::a;\n"
          "    B b;\n    return b.*m;\n}\n", "cls.cpp (5):error C2385: 'A'" },
        { "an object whose shared base's pure function no path overrides",
          "struct A { virtual int f() = 0; };\nstruct B : virtual A { };\nstruct C : virtual A { int g(); };\n"
          "struct D : B, C { };\nint main()\n{\n    D d;\n    return 0;\n}\n", "cls.cpp (7):error C2259" },
        { "a shared base without a default constructor that the complete class does not name",
          "struct V { V(int x) {} };\nstruct B : virtual V { B() : V(1) {} };\nstruct D : B {\n    D() {}\n};\n"
          "int main() { D d; return 0; }\n", "cls.cpp (4):error C2512: 'V'" },
        { "a member of a base that is there twice, once virtual and once not",
          "struct A { int a; };\nstruct B : virtual A { };\nstruct C : A { };\nstruct D : B, C { };\n"
          "int main()\n{\n    D d;\n    return d.a;\n}\n", "cls.cpp (8):error C2385" },
        { "a block in a member list", "struct S {\n    int a;\n    { int x = 1; x = x + 2; for (;;) {} }\n};\n"
          "int main() { return 0; }\n", "cls.cpp (3):error C2447" },
        { "a statement in a member list", "struct S {\n    int a;\n    if (a) {}\n};\nint main() { return 0; }\n",
          "cls.cpp (3):error C2059" },
        { "a static member that is no constant initialised in the class",
          "struct S {\n    int a = 1;\n    static int n = 3;\n};\nint main() { return 0; }\n",
          "cls.cpp (3):error C2252: 'n'" },
        { "a member initialiser that does not compile, in a class never used",
          "struct S {\n    int a = 1;\n    int b = missing + 1;\n};\nint main() { return 0; }\n",
          "cls.cpp (3):error C2065" },
        { "a member initialiser that does not compile, used by a written constructor",
          "struct S {\n    int b = missing;\n    S() {}\n};\nint main() { S s; return 0; }\n",
          "cls.cpp (2):error C2065" },
        { "a member initialiser of a class object without a fitting constructor",
          "struct M { M(int a) {} };\nstruct S {\n    M m{ 1, 2 };\n};\nint main() { S s; return 0; }\n",
          "cls.cpp (3):error C2512: 'M'" },
        { "a defaulted destructor declared twice",
          "struct D {\n    ~D() = default;\n    ~D() = default;\n};\nint main() { return 0; }\n",
          "cls.cpp (3):error C2535" },
        { "a constructor defined twice", "struct D {\n    D() {}\n    int a;\n    D() {}\n};\nint main() { return 0; }\n",
          "cls.cpp (4):error C2535" },
        { "a member function declared twice, the result differing",
          "struct D {\n    void f(int);\n    int f(int);\n};\nint main() { return 0; }\n", "cls.cpp (3):error C2535" },
        { "an object of a union whose member needs destruction and that writes no destructor",
          "struct S { ~S() {} };\nunion U { S s; int i; };\nint main()\n{\n    U u;\n    return 0;\n}\n",
          "cls.cpp (5):error C2280: 'U'" },
        { "a union's destructor deleted, met by new",
          "struct S { ~S() {} };\nunion U { int i; S s; };\nint main()\n{\n    U* p = new U;\n    return 0;\n}\n",
          "cls.cpp (5):error C2280" },
        { "a member changed in a const member function",
          "struct C {\n    int x;\n    void set() const\n    {\n        x = 5;\n    }\n};\nint main() { return 0; }\n",
          "cls.cpp (5):error C3490: 'const int x'" },
        { "a member changed through this in a const member function",
          "struct C {\n    int x;\n    void set() const { this->x = 5; }\n};\nint main() { return 0; }\n",
          "cls.cpp (3):error C3490: 'const int x'" },
        { "a member's address taken as a pointer to non-const in a const member function",
          "struct C {\n    int x;\n    int* at() const { return &x; }\n};\nint main() { return 0; }\n",
          "cls.cpp (3):error C2440" },
        { "a destructor call naming another class",
          "struct A { ~A() {} };\nstruct B { };\nint main()\n{\n    A a;\n    a.~B();\n    return 0;\n}\n",
          "cls.cpp (6):error C2300" },
        { "a member of the class's own type", "struct X {\n    int a;\n    X m;\n};\nint main() { return 0; }\n",
          "cls.cpp (3):error C2079: 'm'" },
        { "a member of an enclosing class's type",
          "struct O {\n    struct I {\n        O o;\n    };\n};\nint main() { return 0; }\n", "cls.cpp (3):error C2079: 'o'" },
        // Once a member list left open by a stray quote: members of the class's own type that
        // are constructed and copied made the compile run without end.
        { "members of the own type constructed and copied",
          "struct X { X(int x) {}\nX gx = {3, 4};\nstruct P { X l; P(X a) : l(a) {} };\nX m = 20;\n};\n",
          "cls.cpp (2):error C2079: 'gx'" },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages(c.source);
        // This is a substring search, so further messages beside the expected one do not fail the
        // case. The whole text is printed on failure, because the usual cause is a different
        // number or line.
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

// Private and protected members, and bases, refused where the code may not
// use them: each case gives its message at its line and fails the compile.
TEST(ClassMessages, AccessRefusedAtTheirLines)
{
    const char* head = "class A {\n    int secret;\n    static int hidden;\n    void quiet() {}\n"
                       "    A(int, int) {}\nprotected:\n    int prot;\npublic:\n    A() {}\n    int open;\n};\n";
    // The cases share the class A above and add only the code that uses it, or further classes
    // derived from it or standing apart.
    struct Case {
        const char* what;
        const char* body;
        // The quoted name carries the class that declares the member, not the one it was reached
        // through: p.open on a P derived privately from A is reported as 'A::open'. A base that
        // may not be converted to is expected as C2385, while a member that may not be named is
        // C2248.
        const char* message;
    } cases[] = {
        { "a private member through an object", "int f(A& a) { return a.secret; }\n",
          "cls.cpp (12):error C2248: 'A::secret': 'private'" },
        { "a protected member through a pointer", "int f(A* a)\n{\n    return a->prot;\n}\n",
          "cls.cpp (14):error C2248: 'A::prot': 'protected'" },
        { "a private member function", "void f(A& a) { a.quiet(); }\n", "cls.cpp (12):error C2248: 'A::quiet'" },
        { "a private static member named through its class", "int f() { return A::hidden; }\n",
          "cls.cpp (12):error C2248: 'A::hidden'" },
        { "a private constructor", "void f() { A a(1, 2); }\n", "cls.cpp (12):error C2248" },
        { "a private destructor of a local object", "class P { ~P() {} };\nvoid f()\n{\n    P p;\n}\n",
          "cls.cpp (15):error C2248: 'P::destructor'" },
        { "a private default constructor of a base", "class P { P() {} public: P(int) {} };\n"
          "struct Q : P { Q() : P() {} };\n", "cls.cpp (13):error C2248" },
        { "a private member of a base in a derived class", "struct D : A { int g() { return secret; } };\n",
          "cls.cpp (12):error C2248: 'A::secret'" },
        { "a protected member through a base object in a derived class",
          "struct D : A { int g(A& other) { return other.prot; } };\n", "cls.cpp (12):error C2248: 'A::prot'" },
        { "a public member of a private base, outside",
          "class P : A { };\nint f(P& p) { return p.open; }\n", "cls.cpp (13):error C2248: 'A::open'" },
        { "a protected member of a base that a private base made private, two levels down",
          "class P : private A { };\nstruct Q : P { int g() { return prot; } };\n",
          "cls.cpp (13):error C2248: 'A::prot'" },
        { "a member of a class's default private section",
          "class C { int k; };\nint f(C& c) { return c.k; }\n", "cls.cpp (13):error C2248: 'C::k'" },
        { "a friend of another class has no access", "class F { friend int g(A&); };\nint g(A& a) { return a.secret; }\n",
          "cls.cpp (13):error C2248" },
        { "a pointer to a private base, outside", "class P : private A { };\nA* f(P* p) { return p; }\n",
          "cls.cpp (13):error C2385" },
        { "a reference to a private base, outside", "class P : private A { };\nvoid f()\n{\n    P p;\n    A& r = p;\n}\n",
          "cls.cpp (16):error C2385" },
        { "a private base given for a reference parameter", "class P : private A { };\nvoid take(const A& a);\n"
          "void f(P& p) { take(p); }\n", "cls.cpp (14):error C2385" },
        { "a member that a using-declaration of a private section names",
          "class P : A { using A::open; };\nint f(P& p) { return p.open; }\n",
          "cls.cpp (13):error C2248: 'A::open': 'private'" },
        { "a private member function of a base called by its name in a derived class",
          "struct D : A { void g() { quiet(); } };\n", "cls.cpp (12):error C2248: 'A::quiet'" },
        { "the private overload that the arguments choose",
          "class O { public: int f(int) { return 1; } private: int f(double) { return 2; } };\n"
          "int g(O& o) { return o.f(1.5); }\n", "cls.cpp (13):error C2248: 'O::f'" },
        { "a protected member named through its class outside", "int f(A& a) { return a.A::prot; }\n",
          "cls.cpp (12):error C2248: 'A::prot': 'protected'" },
    };
    for (const Case& c : cases) {
        // The shared class comes first and main last, so main cannot move the lines that the
        // messages name. The std::string around head is needed because two plain char pointers
        // cannot be joined with +.
        std::string full = std::string(head) + c.body + "int main() { return 0; }\n";
        // The pointer from c_str stays valid through the call, since full lives until the end of
        // this round and is not changed.
        std::string text = compile_messages(full.c_str());
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

// Pointers to classes convert only from a derived class to its base: a
// pointer to an unrelated class of the same key, or to a base given for a
// pointer to a derived class, is refused wherever it is converted.
TEST(ClassMessages, UnrelatedClassPointersRefused)
{
    const char* head = "struct U { int a; };\nstruct V { int b; };\nstruct B { int x; };\nstruct D : B { int y; };\n";
    // The same wrong conversion is tried in several places: initialiser, assignment, argument,
    // result, reference and static_cast.
    struct Case {
        const char* what;
        const char* body;
        // The number depends on the place and on the reason. An argument gives C2664 and the other
        // places C2440. The base that is there twice gives C2385, since F does derive from B, but
        // through both D and E, and neither B can be preferred.
        const char* message;
    } cases[] = {
        { "an initialiser", "void f() { U u; V* p = &u; }\n", "cls.cpp (5):error C2440" },
        { "an assignment", "void f(U* u, V* v)\n{\n    v = u;\n}\n", "cls.cpp (7):error C2440" },
        { "an argument", "void g(V* v);\nvoid f(U* u) { g(u); }\n", "cls.cpp (6):error C2664" },
        { "a result", "V* f(U* u) { return u; }\n", "cls.cpp (5):error C2440" },
        { "a base pointer for a derived one", "D* f(B* b) { D* d = b; return d; }\n", "cls.cpp (5):error C2440" },
        { "pointers to pointers of derived and base", "void f(D** d) { B** b = d; }\n", "cls.cpp (5):error C2440" },
        { "a reference to an unrelated class", "void f()\n{\n    U u;\n    V& v = u;\n}\n", "cls.cpp (8):error C2440" },
        { "a static_cast between unrelated classes", "void f(U* u) { V* v = static_cast<V*>(u); }\n",
          "cls.cpp (5):error C2440" },
        { "a base that is there twice", "struct E : B { };\nstruct F : D, E { };\nB* f(F* p) { return p; }\n",
          "cls.cpp (7):error C2385" },
    };
    for (const Case& c : cases) {
        // The body is put between the shared classes and main, so the line numbers depend only on
        // the four lines of head and on the body itself.
        std::string full = std::string(head) + c.body + "int main() { return 0; }\n";
        std::string text = compile_messages(full.c_str());
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

// The counterpart of the tables above: many sources come close to a refused case but stay within
// the rules, so a check in the compiler that became too strict shows up here.
TEST(ClassMessages, ValidClassesGiveNone)
{
    // Several sources pair with a refusal above. The short enumeration uses both ends of its
    // range, 32767 and -32768, where a value past the end is refused. The static member,
    // enumerator and typedef of a base that is there twice may be used, since they belong to no
    // single subobject, while a data member may not. The two uuid spellings differ only in braces
    // and letter case. With virtual bases D holds one A, so d.a is not ambiguous.
    const char* sources[] = {
        "struct P { int x; int get() const { return x; } static int n; void set(int v); };\n"
        "int P::n = 1;\nvoid P::set(int v) { x = v; }\n",
        "class C { public: C(int a) : v(a) {} ~C() {} private: int v; protected: int w; };\nC c(3);\n",
        "struct B { virtual ~B() {} virtual int f() const { return 1; } };\n"
        "struct D : public B { int f() const override { return 2; } };\nint use() { D d; B& b = d; return b.f(); }\n",
        "struct A { virtual int f() = 0; };\nstruct E : A { int f() { return 3; } };\nint make() { E e; return e.f(); }\n",
        "struct A { static int s; enum { E = 1 }; typedef int T; };\nstruct B1 : A { };\nstruct B2 : A { };\n"
        "struct D : B1, B2 { int f() { T t = E; return t; } };\nint use() { D d; return d.f() + d.E; }\n",
        "struct A { int a; };\nstruct B { int b; };\nstruct C : A, B { int c; int sum() { return a + b + c; } };\n"
        "int use() { C x; x.a = 1; return x.sum() + x.b; }\n",
        "enum F { x = -1 };\nenum class G : short { p = 32767, q = -32768 };\nenum H : unsigned { u = 4294967295u };\n",
        "struct M { int a = 1, b{ 2 }; static const int k = 3; int c[k] = { k }; M* self = this; };\n"
        "struct N { M m{}; M n = M(); N() = default; N(int) : m() {} };\nint use() { N x; M y = { 5 }; return y.a; }\n",
        "struct B { int x; };\nstruct D : B { int y; };\nB* up(D* d) { return d; }\n"
        "D* down(B* b) { return static_cast<D*>(b); }\nvoid take(const B* b);\nvoid give(D* d) { take(d); }\n"
        "int use() { D arr[2]; B* p = arr; D d; B& r = d; return p->x + r.x + (up(&d) == &r); }\n",
        "class K { int k; friend struct M; friend int peek(K&); public: K() : k(1) {} };\n"
        "struct M { int get(K& c) { return c.k; } };\nint peek(K& c) { return c.k; }\n"
        "struct S { friend bool operator==(const S&, const S&); private: int v; };\n"
        "bool operator==(const S& a, const S& b) { return a.v == b.v; }\n",
        "enum class E : char { a, b };\nint use(E e) { e = E::b; int i = (int)e + static_cast<int>(E::a);\n"
        "    switch (e) { case E::a: return 1; default: break; } return i + (e == E::b); }\n",
        "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) I;\n"
        "struct __declspec(uuid(\"{12345678-1234-1234-1234-123456789ABC}\")) I { int k; };\n",
        "struct O { int f(); int f() const; int f(int); O(); O(int); O(const O&); ~O(); };\n",
        "struct Q { mutable int m; int x; int f() const { m = x; return m; } };\n"
        "int use() { Q q; q.x = 1; const Q& r = q; r.m = 2; return r.f(); }\n",
        "struct S { ~S() {} };\nunion U { S s; int i; U() : i(0) {} ~U() {} };\nunion V { S* p; int i; };\n"
        "int use() { U u; V v; v.i = 1; return u.i + v.i; }\n",
        "struct A { int m; };\nstruct B { int m; };\n"
        "struct C : A, B { int f() { return A::m + B::m; } int g() { int m = 1; return m; } int m2() { return this->A::m; } };\n",
        "class P { static int a; static int b; };\nint P::a = 1;\nint P::b = P::a + a;\n",
        "class O { public: int f(int) { return 1; } O() {} private: int f(double) { return 2; } O(double) {} };\n"
        "int g() { O o; return o.f(1); }\n",
        "class T { ~T() {} public: static void make() { T t; } friend void f(); };\nvoid f() { T t; }\n",
        "struct A { int a; int get() const { return a; } };\nstruct B : virtual A { };\nstruct C : virtual A { };\n"
        "struct D : B, C { int f() { return a + get(); } };\n"
        "int use() { D d; A* p = &d; B* b = &d; A& r = *b; return d.a + p->a + r.get() + d.f(); }\n",
    };
    for (const char* src : sources) {
        // The sources define classes and functions but no main, so it is added here to make each a
        // complete program. Each source must end in \n so that main starts on its own line.
        std::string full = std::string(src) + "int main() { return 0; }\n";
        std::string text = compile_messages(full.c_str());
        // Searches for the start of a C2xxx error as it follows the file and line, not for one
        // number. The source is printed on failure, because these cases have no label of their
        // own.
        EXPECT_EQ(std::string::npos, text.find(":error C2")) << src << "\n" << text;
    }
}

// A message names a member with an initialiser by its declaration alone, without the initialiser.
TEST(ClassMessages, MemberTypeWithoutInitialiser)
{
    std::string text = compile_messages("struct C {\n    int x = 5;\n    void set() const { x = 1; }\n};\n"
                                        "int main() { return 0; }\n");
    // The closing quote and colon directly after x are part of the search. They prove that the
    // quoted declaration ends at the name, with nothing of "= 5" after it.
    EXPECT_NE(text.find("cls.cpp (3):error C3490: 'const int x':"), std::string::npos) << text;
    // The source writes "int x = 5" with spaces, so this search for the form without spaces cannot
    // match a copy of the source line. It finds only a declaration that was put together again
    // with its initialiser.
    EXPECT_EQ(text.find("int x="), std::string::npos) << text;
}

// C structures take no member initialisers.
TEST(ClassMessages, MemberInitialiserInC)
{
    // The .c name is what sets this case apart from the C++ ones, so the helper with its fixed
    // cls.cpp cannot be used. In C++ the same "int b = 2;" in a structure is valid, as the valid
    // sources above show.
    std::string text = compile_messages_of("cls.c", "struct S {\n    int a;\n    int b = 2;\n};\nint main(void) { return 0; }\n");
    EXPECT_NE(text.find("cls.c (3):error C2252: 'b'"), std::string::npos) << text;
}

// Local classes fill the symbol gap of their function: the class that no
// longer fits is refused with message 1111 (never written past the gap), and
// the compile fails cleanly.
TEST(ClassMessages, LocalClassesBeyondTheSymbolGap)
{
    // All the classes go inside the body of f, because only local classes draw on the gap of their
    // function. The same classes at file level would not test this.
    std::string src = "int f()\n{\n";
    // 600 classes with 100 data members and one function each make 60,000 data members in a single
    // function. The count has to be large enough to overflow the gap; if the gap grows, this
    // number may have to grow as well.
    for (int k = 0; k < 600; k++) {
        // The number in the name makes each class a new one, so the same name is never defined
        // twice in f.
        src += "    struct S" + std::to_string(k) + " {";
        for (int i = 0; i < 100; i++)
            src += " int m" + std::to_string(i) + ";";
        src += " int get() { return m0; } };\n";
    }
    // The object is of the first class, which was declared long before the gap ran out. Its use
    // therefore gives no reason for an error of its own.
    src += "    S0 a;\n    a.m0 = 1;\n    return a.get();\n}\nint main() { return f(); }\n";
    std::string text = compile_messages(src.c_str());
    // The text is cut to 400 characters to keep a failure readable.
    EXPECT_NE(std::string::npos, text.find("error C1111")) << text.substr(0, 400);
    // No C2xxx error may come with C1111. One would mean that the compile went on with a class
    // only partly recorded and reported faults that the source does not have.
    size_t other = text.find("error C2");
    // When nothing is found, other is npos, and substr throws std::out_of_range for a start past
    // the end, so 0 takes its place. When something is found, the output starts at the first stray
    // error, which may lie far into the text.
    EXPECT_EQ(std::string::npos, other) << text.substr(other == std::string::npos ? 0 : other, 300);
}

// A long member list whose constants and enumerators are all evaluated: the
// member list's own code buffer never fills, so no message is given.
TEST(ClassMessages, LongMemberListsCompile)
{
    // The class stands at file level, unlike the local ones in the test before, so the gap of a
    // function plays no part here.
    std::string src = "struct Big {\n";
    // 1500 rounds give as many constants, enumerators and data members, three lines for each
    // round.
    for (int i = 0; i < 1500; i++) {
        std::string n = std::to_string(i);
        // Each enumerator is computed from the constant just before it, so the constant's value
        // must be known while the member list is still being read. For n = 3, k3 is 3 * 2 + 1 = 7
        // and e3 is 8.
        src += "    static const int k" + n + " = " + n + " * 2 + 1;\n    enum { e" + n + " = k" + n + " + 1 };\n";
        src += "    int m" + n + ";\n";
    }
    // Uses the last constant and an early enumerator, so values from both ends of the list must
    // still be found: k1499 is 2999 and e3 is 8, which makes 3007. The loop's limit and the name
    // k1499 belong together; a smaller limit would leave the name undeclared.
    src += "};\nint main()\n{\n    Big* b = new Big;\n    b->m0 = Big::k1499 + Big::e3;\n    delete b;\n    return 0;\n}\n";
    std::string text = compile_messages(src.c_str());
    // Searches for the bare word, which is stricter than a search for one number: an error of any
    // number fails the test.
    EXPECT_EQ(std::string::npos, text.find("error")) << text.substr(0, 400);
}

// A class value where an integer or a truth is needed and its class has no conversion that fits:
// the switch value (2450) and the condition (2451), with the object's name; the same places
// take a class whose conversion fits without a message.
TEST(ClassMessages, ClassValuesWithoutAFittingConversion)
{
    const char* head = "struct S { int v; S(int k) : v(k) {} };\n"
                       "struct P { int* p; operator int*() { return p; } };\n"
                       "struct I { int v; I(int k) : v(k) {} operator int() const { return v; } };\n";
    struct Case {
        const char* what;
        const char* body;
        // Includes the object's declaration in most cases, such as 'struct S s', to show that the
        // message names the object and its type. An empty text marks a case that must compile
        // without errors.
        const char* message;
    } cases[] = {
        { "a switch on a class without conversions", "    S s(1);\n    switch (s) { case 1: break; }\n",
          "cls.cpp (7):error C2450: 'switch': the switch value 'struct S s'" },
        { "a switch on a class that converts to a pointer only", "    P q = {0};\n    switch (q) { case 1: break; }\n",
          "cls.cpp (7):error C2450: 'switch': the switch value 'struct P q'" },
        { "a switch declaring a class without conversions", "    switch (S t = 2) { case 2: break; }\n",
          "cls.cpp (6):error C2450" },
        { "a while declaring a class without conversions", "    while (S t = 2)\n        break;\n",
          "cls.cpp (6):error C2451: 'struct S t'" },
        { "a for condition declaring a class without conversions", "    for (int i = 0; S t = i; i++)\n        break;\n",
          "cls.cpp (6):error C2451: 'struct S t'" },
        { "an operand of && without conversions", "    S s(1);\n    if (s && 1)\n        return 1;\n",
          "cls.cpp (7):error C2451: 'struct S s'" },
        { "a do-while condition without conversions", "    S s(0);\n    do ; while (s);\n",
          "cls.cpp (7):error C2451: 'struct S s'" },
        { "a converting class in every place", "    I i(2);\n    switch (I k = i) { case 2: break; }\n"
          "    while (I w = 0) break;\n    for (; I f = 0;) break;\n    do ; while (i && !i);\n",
          "" },
    };
    for (const Case& c : cases) {
        // Closes main after the body, so a body must leave its own braces balanced. A "return 1;"
        // inside a body is allowed, as main returns int.
        std::string full = std::string(head) + "int main()\n{\n" + c.body + "    return 0;\n}\n";
        std::string text = compile_messages(full.c_str());
        // The two kinds of case need separate checks. A search for an empty string succeeds at
        // position 0 in any text, so without this branch a case that expects no message would pass
        // whatever the compiler printed.
        if (!*c.message)
            EXPECT_EQ(std::string::npos, text.find("error")) << c.what << ":\n" << text;
        else
            EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

// Constructors that a using-declaration brings from a base keep the base's access; a private
// one is refused where it is chosen; only a base's constructors can be brought.
TEST(ClassMessages, InheritedConstructorsRefused)
{
    const MessageCase cases[] = {
        { "a protected constructor called outside",
          "struct B { B(int) {} protected: B(int, int) {} };\nstruct D : B { using B::B; };\n"
          "int main() { D d(1, 2); return 0; }\n", 2248, 3, "'protected'" },
        { "a private constructor, chosen by the arguments",
          "struct B { B(int) {} private: B(double) {} };\nstruct D : B { using B::B; };\n"
          "int main()\n{\n    D d(2.5);\n    return 0;\n}\n", 2280, 5, "'D'" },
        { "a class that is no base",
          "struct B { B(int) {} };\nstruct O { O(int) {} };\nstruct D : B {\n    using O::O;\n};\n"
          "int main() { D d(1); return 0; }\n", 2873, 4, "'O'" },
        { "a base of a base",
          "struct A { A(int) {} };\nstruct B : A { B(int k) : A(k) {} };\nstruct D : B {\n    using A::A;\n};\n"
          "int main() { D d(1); return 0; }\n", 2873, 4, "'A'" },
        { "a copy constructor of the base is no constructor of the derived class",
          "struct B { B(int) {} B(const B&) {} };\nstruct D : B { using B::B; int k = 1; };\n"
          "int main()\n{\n    B b(1);\n    D d(b);\n    return 0;\n}\n", 2664, 6, "'struct B b'" },
    };
    // The count comes from the size of the array, so a new row is included without a change here.
    // That works only while cases is an array in this scope and not a pointer.
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cls.cpp");
}
