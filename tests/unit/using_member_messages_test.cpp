// Messages of member functions brought in by using-declarations from two
// bases: a call that no function of the joined set accepts, and a
// using-declaration that names no base, are reported; the joined set itself
// and the calls it accepts give none.
#include <gtest/gtest.h>
#include <string>

#include "compile_messages.h"

static const char kBases[] =
    "struct A { int f(int x) { return x; } };\n"
    "struct B { int f(const char* s) { return s[0]; } };\n"
    "struct C { int f(double d) { return 1; } };\n";

static std::string using_messages(const char* rest)
{
    std::string source = std::string(kBases) + rest;
    return compile_messages_of("us.cpp", source.c_str());
}

TEST(UsingMemberMessages, Reported)
{
    struct Case {
        const char* what;
        const char* rest;
        const char* message;
    } cases[] = {
        { "no function of the set takes the argument",
          "struct D : A, B { using A::f; using B::f; };\nstruct X { int k; };\n"
          "int main()\n{\n    D d;\n    X x;\n    return d.f(x);\n}\n",
          "us.cpp (10):error C2665" },
        { "a using-declaration of a class that is not a base",
          "struct D : A, B { using A::f; using C::f; };\nint main() { return 0; }\n",
          "us.cpp (4):error C3210: 'C'" },
        { "the name in two bases without using-declarations",
          "struct D : A, B { };\nint main()\n{\n    D d;\n    return d.f(1);\n}\n",
          "us.cpp (8):error C2385" },
    };
    for (const Case& c : cases) {
        std::string m = using_messages(c.rest);
        EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ":\n" << m;
    }
}

TEST(UsingMemberMessages, JoinedSetGivesNone)
{
    EXPECT_EQ(using_messages("struct D : A, B, C {\n    using A::f;\n    using B::f;\n    using C::f;\n"
                             "    int g() { return f(1) + f(\"x\") + f(2.0); }\n};\n"
                             "int main()\n{\n    D d;\n    D* p = &d;\n    return d.f(1) + p->f(\"y\") + d.f(0.5) + d.g();\n}\n"),
              "");
}
