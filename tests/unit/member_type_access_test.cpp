// Access to private and protected member types (classes, enumerations with
// their enumerators, and typedefs declared in a member list): message 2248
// where the code may not name them, in declarations and in expressions; none
// where the class, its members, friends or (for protected ones) derived
// classes name them.
#include <gtest/gtest.h>
#include <string>

#include "compile_messages.h"

// The class takes exactly twelve lines, and the line numbers expected below count on it. P and
// Secret are private by the default of a class, Mode and Q are protected, and R is public, so each
// level of access has a type to name.
static const char kClass[] =
    "class A {\n"
    "    struct P { int v; P() : v(1) {} };\n"
    "    typedef int Secret;\n"
    "protected:\n"
    "    enum Mode { slow, fast };\n"
    "    struct Q { int w; };\n"
    "public:\n"
    "    struct R { int r; };\n"
    "    static int n();\n"
    "    friend int pal();\n"
    "    friend struct Buddy;\n"
    "};\n";

// The class above, then `rest` from line 13 on.
static std::string access_messages(const char* rest, const char* head = kClass)
{
    // The head ends in a newline, so the first line of `rest` follows the head's last line. A test
    // that passes its own head therefore shifts the line numbers.
    std::string source = std::string(head) + rest;
    return compile_messages_of("ty.cpp", source.c_str());
}

TEST(MemberTypeAccess, RefusedWhereTheTypeMayNotBeNamed)
{
    struct Case {
        const char* what;
        const char* rest;
        const char* message;
    } cases[] = {
        { "a private class in a local declaration", "int main()\n{\n    A::P p;\n    return 0;\n}\n",
          "ty.cpp (15):error C2248: 'A::P': 'private' member cannot be reached" },
        { "a private typedef", "int main()\n{\n    A::Secret s = 1;\n    return s;\n}\n",
          "ty.cpp (15):error C2248: 'A::Secret': 'private'" },
        { "a protected enumeration", "int main()\n{\n    A::Mode m;\n    return 0;\n}\n",
          "ty.cpp (15):error C2248: 'A::Mode': 'protected'" },
        { "an enumerator of a protected enumeration", "int main()\n{\n    return A::fast;\n}\n",
          "ty.cpp (15):error C2248: 'A::fast': 'protected'" },
        { "a protected class in an unrelated class's member", "struct U {\n    int f() { A::Q q; return 0; }\n};\n"
          "int main() { U u; return u.f(); }\n", "ty.cpp (14):error C2248: 'A::Q': 'protected'" },
        { "a private class in a derived class", "struct D : A {\n    int f() { A::P p; return p.v; }\n};\n"
          "int main() { D d; return d.f(); }\n", "ty.cpp (14):error C2248: 'A::P': 'private'" },
        { "a private class at file scope", "A::P global;\nint main() { return 0; }\n",
          "ty.cpp (13):error C2248: 'A::P'" },
        { "a private class as a parameter", "int f(A::P* p) { return 0; }\nint main() { return f(0); }\n",
          "ty.cpp (13):error C2248: 'A::P'" },
        { "a private class in sizeof", "int main()\n{\n    return sizeof(A::P);\n}\n",
          "ty.cpp (15):error C2248: 'A::P'" },
        { "a private class in a cast", "int main()\n{\n    void* q = (A::P*)0;\n    return q != 0;\n}\n",
          "ty.cpp (15):error C2248: 'A::P'" },
        { "a private class as a temporary", "int main()\n{\n    return A::P().v;\n}\n",
          "ty.cpp (15):error C2248: 'A::P'" },
        { "a private class in new", "int main()\n{\n    void* q = new A::P;\n    return q != 0;\n}\n",
          "ty.cpp (15):error C2248: 'A::P'" },
        { "a member definition of another class", "struct O { static int g(); };\n"
          "int O::g() { A::P p; return p.v; }\nint main() { return O::g(); }\n",
          "ty.cpp (14):error C2248: 'A::P'" },
        { "a result type of another class's member", "struct O { static A::Secret g(); };\n"
          "int main() { return 0; }\n", "ty.cpp (13):error C2248: 'A::Secret'" },
    };
    for (const Case& c : cases) {
        std::string m = access_messages(c.rest);
        // Many expected messages stop after the type's name, so those cases do not check which
        // access the message states.
        EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ":\n" << m;
    }
}

TEST(MemberTypeAccess, AllowedWhereTheClassAllowsIt)
{
    // In order, these are a member defined outside the class, a friend function, a friend class, a
    // derived class using only protected types, and unrelated code using the public type. The
    // derived class names Q and slow without A::, so the unqualified lookup is covered too.
    const char* rests[] = {
        "int A::n() { P p; Secret s = 2; return p.v + s; }\nint main() { return A::n(); }\n",
        "int pal() { A::P p; A::Secret s = 1; A::Q q; q.w = 1; return p.v + s + q.w; }\nint main() { return pal(); }\n",
        "struct Buddy { static int f() { A::P p; A::Mode m = A::fast; return p.v + m; } };\n"
        "int main() { return Buddy::f(); }\n",
        "struct D : A { int f() { Q q; q.w = 2; A::Mode m = slow; return q.w + m; } };\n"
        "int main() { D d; return d.f(); }\n",
        "int main() { A::R r; r.r = 0; return r.r; }\n",
    };
    // The text must be empty, so any message at all fails the case, not just C2248.
    for (const char* r : rests)
        EXPECT_EQ(access_messages(r), "") << r;
}

// A static member defined outside its class: its type and initialiser are read in the class.
TEST(MemberTypeAccess, StaticMemberDefinitionsReadTheirTypeInTheirClass)
{
    // This head is six lines long and leaves P private, while the two static members of that type
    // are public, so main may read A::made.v.
    const char* head = "class A {\n    struct P { int v; P() : v(1) {} };\npublic:\n    static P made;\n"
                       "    static P second;\n};\n";
    // The type A::P stands before the declared name A::made, so access to it can be settled only
    // by the member that is being defined. The second definition has no initialiser and covers the
    // type alone.
    EXPECT_EQ(access_messages("A::P A::made = A::P();\nA::P A::second;\nint main() { return A::made.v; }\n", head),
              "");
    // The same type and initialiser on an ordinary variable must still be refused, which shows
    // that the permission comes from defining a member of A and not from being at file scope.
    EXPECT_NE(access_messages("A::P other = A::P();\nint main() { return 0; }\n", head).find("C2248"),
              std::string::npos);
}
