// Messages of classes through the whole front end: objects of abstract
// classes, constructors that cannot be chosen for an object, a base or a
// member (each reported, the compile failing), and valid classes giving none.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "compile_messages.h"
#include "zkcompile.h"

static std::string compile_messages(const char* source)
{
    return compile_messages_of("cls.cpp", source);
}

TEST(ClassMessages, ReportedAtTheirLines)
{
    struct Case {
        const char* what;
        const char* source;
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
        { "an underlying type that is not an integer", "enum class E : double { a };\nint main() { return 0; }\n",
          "cls.cpp (1):error C3168" },
        { "an enumerator that its underlying type cannot hold",
          "enum E : unsigned char { a = 255,\n    b };\nint main() { return 0; }\n", "cls.cpp (2):error C4369" },
        { "a member found in two bases",
          "struct A { int m; };\nstruct B { int m; };\nstruct C : A, B { };\nint main()\n{\n    C c;\n    return c.m;\n}\n",
          "cls.cpp (7):error C2385" },
        { "a member function named in two bases, called inside the class",
          "struct A { int f() { return 1; } };\nstruct B { int f() { return 2; } };\n"
          "struct C : A, B {\n    int g() { return f(); }\n};\nint main() { C c; return c.g(); }\n",
          "error C2385" },
        { "one data member through two base subobjects",
          "struct A { int a; };\nstruct B1 : A { };\nstruct B2 : A { };\nstruct D : B1, B2 { };\n"
          "int main()\n{\n    D d;\n    return d.a;\n}\n",
          "cls.cpp (8):error C2385" },
        { "the same base written twice", "struct A { int a; };\nstruct D : A, A { };\nint main() { return 0; }\n",
          "cls.cpp (2):error C2500" },
        { "a union with a base", "struct A { int a; };\nunion U : A { int u; };\nint main() { return 0; }\n",
          "error C2570" },
        { "a virtual base, whose shared layout is not built",
          "struct A { int a; };\nstruct B : virtual A { };\nint main() { return 0; }\n", "cls.cpp (2):error C1112" },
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
          "cls.cpp (5):error C2166: 'x'" },
        { "a member changed through this in a const member function",
          "struct C {\n    int x;\n    void set() const { this->x = 5; }\n};\nint main() { return 0; }\n",
          "cls.cpp (3):error C2166: 'x'" },
        { "a member's address taken as a pointer to non-const in a const member function",
          "struct C {\n    int x;\n    int* at() const { return &x; }\n};\nint main() { return 0; }\n",
          "cls.cpp (3):error C2440" },
        { "a destructor call naming another class",
          "struct A { ~A() {} };\nstruct B { };\nint main()\n{\n    A a;\n    a.~B();\n    return 0;\n}\n",
          "cls.cpp (6):error C2300" },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages(c.source);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

TEST(ClassMessages, ValidClassesGiveNone)
{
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
        "struct O { int f(); int f() const; int f(int); O(); O(int); O(const O&); ~O(); };\n",
        "struct Q { mutable int m; int x; int f() const { m = x; return m; } };\n"
        "int use() { Q q; q.x = 1; const Q& r = q; r.m = 2; return r.f(); }\n",
        "struct S { ~S() {} };\nunion U { S s; int i; U() : i(0) {} ~U() {} };\nunion V { S* p; int i; };\n"
        "int use() { U u; V v; v.i = 1; return u.i + v.i; }\n",
    };
    for (const char* src : sources) {
        std::string full = std::string(src) + "int main() { return 0; }\n";
        std::string text = compile_messages(full.c_str());
        EXPECT_EQ(std::string::npos, text.find(":error C2")) << src << "\n" << text;
    }
}

// A message names a member with an initialiser by its declaration alone, without the initialiser.
TEST(ClassMessages, MemberTypeWithoutInitialiser)
{
    std::string text = compile_messages("struct C {\n    int x = 5;\n    void set() const { x = 1; }\n};\n"
                                        "int main() { return 0; }\n");
    EXPECT_NE(text.find("cls.cpp (3):error C2166: 'x'"), std::string::npos) << text;
    EXPECT_NE(text.find("(2): int x"), std::string::npos) << text;
    EXPECT_EQ(text.find("int x="), std::string::npos) << text;
}

// C structures take no member initialisers.
TEST(ClassMessages, MemberInitialiserInC)
{
    std::string text = compile_messages_of("cls.c", "struct S {\n    int a;\n    int b = 2;\n};\nint main(void) { return 0; }\n");
    EXPECT_NE(text.find("cls.c (3):error C2252: 'b'"), std::string::npos) << text;
}

// Local classes fill the symbol gap of their function: the class that no
// longer fits is refused with message 1111 (never written past the gap), and
// the compile fails cleanly.
TEST(ClassMessages, LocalClassesBeyondTheSymbolGap)
{
    std::string src = "int f()\n{\n";
    for (int k = 0; k < 600; k++) {
        src += "    struct S" + std::to_string(k) + " {";
        for (int i = 0; i < 100; i++)
            src += " int m" + std::to_string(i) + ";";
        src += " int get() { return m0; } };\n";
    }
    src += "    S0 a;\n    a.m0 = 1;\n    return a.get();\n}\nint main() { return f(); }\n";
    std::string text = compile_messages(src.c_str());
    EXPECT_NE(std::string::npos, text.find("error C1111")) << text.substr(0, 400);
    size_t other = text.find("error C2");
    EXPECT_EQ(std::string::npos, other) << text.substr(other == std::string::npos ? 0 : other, 300);
}

// A long member list whose constants and enumerators are all evaluated: the
// member list's own code buffer never fills, so no message is given.
TEST(ClassMessages, LongMemberListsCompile)
{
    std::string src = "struct Big {\n";
    for (int i = 0; i < 1500; i++) {
        std::string n = std::to_string(i);
        src += "    static const int k" + n + " = " + n + " * 2 + 1;\n    enum { e" + n + " = k" + n + " + 1 };\n";
        src += "    int m" + n + ";\n";
    }
    src += "};\nint main()\n{\n    Big* b = new Big;\n    b->m0 = Big::k1499 + Big::e3;\n    delete b;\n    return 0;\n}\n";
    std::string text = compile_messages(src.c_str());
    EXPECT_EQ(std::string::npos, text.find("error")) << text.substr(0, 400);
}
