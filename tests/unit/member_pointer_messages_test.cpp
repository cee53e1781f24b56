// Messages of the pointer-to-member operators through the whole front end:
// an operand on either side that is not what .* or ->* takes, and a member
// pointer of a class that the object's class does not derive from.
#include <gtest/gtest.h>
#include <string>

#include "compile_messages.h"

// Only the message text comes back, without a compile result, so both tests below judge a compile
// by its text alone.
static std::string compile_messages(const char* source)
{
    return compile_messages_of("mptr.cpp", source);
}

// These are exactly three lines, and the expected line numbers below depend on that. M has B as
// its second base, behind A, which gives the tests a base that is not the first one.
static const char k_classes[] = "struct A { int a; int get() const { return a; } };\n"
                                "struct B { int b; int value() const { return b; } };\n"
                                "struct D : A { int d; }; struct M : A, B { }; int take(int A::*pm) { return pm != 0; }\n";

TEST(MemberPointerMessages, ReportedAtTheirLines)
{
    struct Case {
        const char* what;
        const char* body;
        const char* message;
    } cases[] = {
        { "a right operand that is no member pointer", "    A x; int i = 1;\n    return x.*i;\n",
          "mptr.cpp (7):error C2297" },
        { "a left operand that is no object", "    int i = 1; int A::*pm = &A::a;\n    return i.*pm;\n",
          "mptr.cpp (7):error C2296" },
        { "->* on an object, not a pointer", "    A x; int A::*pm = &A::a;\n    return x->*pm;\n",
          "mptr.cpp (7):error C2296" },
        { ".* on a pointer, not an object", "    A x; A* p = &x; int A::*pm = &A::a;\n    return p.*pm;\n",
          "mptr.cpp (7):error C2296" },
        { "a member of an unrelated class", "    A x; int B::*pm = &B::b;\n    return x.*pm;\n",
          "mptr.cpp (7):error C2440" },
        { "a derived class's member on a base object", "    A x; int D::*pm = &D::d;\n    return x.*pm;\n",
          "mptr.cpp (7):error C2440" },
        { "a member function of an unrelated class",
          "    B y; int (A::*pf)() const = &A::get;\n    return (y.*pf)();\n", "mptr.cpp (7):error C2440" },
        { "an ordinary pointer for a member pointer", "    int i = 0; int* ip = &i;\n    int A::*pm = ip;\n",
          "mptr.cpp (7):error C2440" },
        { "a member pointer for an ordinary pointer", "    int A::*pm = &A::a;\n    int* ip = pm;\n",
          "mptr.cpp (7):error C2440" },
        { "a member of an unrelated class stored", "    int A::*pm = 0;\n    pm = &B::b;\n",
          "mptr.cpp (7):error C2440" },
        { "a derived class's member for a base's", "    int A::*pm = 0;\n    pm = &D::d;\n",
          "mptr.cpp (7):error C2440" },
        { "a member function of a base behind another base",
          "    int (M::*pf)() const = 0;\n    pf = &B::value;\n", "mptr.cpp (7):error C2440" },
        { "a member pointer passed for another class's", "    int B::*pm = &B::b;\n    return take(pm);\n",
          "mptr.cpp (7):error C2664" },
    };
    for (const Case& c : cases) {
        std::string source = std::string(k_classes) + "int main()\n{\n" + c.body + "}\n";
        std::string text = compile_messages(source.c_str());
        // A substring search lets further messages stand beside the expected one; the full text is
        // printed when it is absent.
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

TEST(MemberPointerMessages, ValidUsesGiveNone)
{
    // These are the counterparts of the refused cases: a member pointer of a base converts to one
    // of a derived class, and 0 gives a null one. The last body takes &B::b, a data member of M's
    // second base, and &A::get, a function of its first base, whereas the test above expects
    // &B::value, a function of the second base, to be refused.
    const char* bodies[] = {
        "    D x; int A::*pm = &A::a;\n    x.*pm = 1;\n    return x.a;\n",
        "    D x; D* p = &x; int (A::*pf)() const = &A::get;\n    return (p->*pf)();\n",
        "    int D::*pm = &A::a; int D::*null = 0;\n    return pm == null;\n",
        "    typedef int A::*Field; Field fields[2] = { &A::a, 0 };\n    return fields[1] != 0;\n",
        "    int M::*pm = &B::b; int (M::*pf)() const = &A::get; bool set = pm;\n    return set + take(&A::a);\n",
    };
    for (const char* body : bodies) {
        std::string source = std::string(k_classes) + "int main()\n{\n" + body + "}\n";
        std::string text = compile_messages(source.c_str());
        // Only text with ":error" fails a body, so a warning would pass here.
        EXPECT_EQ(std::string::npos, text.find(":error")) << body << "\n" << text;
    }
}
