// Messages of the C++11 forms: a declarator or an initialiser list left open names the
// character it wanted and the token that stands in its place.
#include <gtest/gtest.h>

#include "compile_messages.h"

// Compiles small faulty C++ sources and checks the number, line and text of the message each must
// give. The tests fill tables of MessageCase rows and hand them, with their length and the source
// name cx.cpp, to check_message_cases. The rows here put the fault where a semicolon or a closing
// brace is due, so the message has to quote the token found instead, which is empty at the end of
// the source.
TEST(Cxx11FormsMessages, ExpectedCharacterAndTokenAreShown)
{
    static const MessageCase cases[] = {
        { "a constructor's declarator followed by a stray name",
          "struct S {\n    int d;\n    S(int v) junk {}\n};\nint main() { return 0; }\n", 2143, 3,
          "';' expected before 'junk'" },
        { "a noexcept constructor followed by a stray name",
          "struct S {\n    int d;\n    S(int v) noexcept(true) junk\n};\nint main() { return 0; }\n", 2143, 3,
          "';' expected before 'junk'" },
        { "a constructor's declarator at the end of the source", "struct S {\n    int d;\n    S(int v)", 2143, 3,
          "';' expected before ''" },
        { "an array of class objects whose braces are not closed",
          "struct S { int d; S(int v) : d(v) {} ~S() {} };\nint main()\n{\n    S a[2] = { 1, 2 ;\n    return 0;\n}\n",
          2143, 4, "'}' expected before ';'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cx.cpp");
}

TEST(Cxx11FormsMessages, RawLiteralsNotClosedAreReported)
{
    // The error belongs to the line where the literal opens, even when its text runs on over later
    // lines. The long delimiter has 17 letters, one over the limit of 16. In the wide form the
    // opening delimiter is a dash, so the plain closing quote does not match it.
    static const MessageCase cases[] = {
        { "no )\" after the text", "int main()\n{\n    const char* s = R\"(abc\n\n    return 0;\n}\n", 2001, 3,
          "newline inside" },
        { "a blank in the delimiter", "int main()\n{\n    const char* s = R\"a b(x)a b\";\n    return 0;\n}\n", 2001,
          3, "newline inside" },
        { "a delimiter longer than 16", "const char* s = R\"abcdefghijklmnopq(x)abcdefghijklmnopq\";\n", 2001, 1,
          "newline inside" },
        { "the wide form", "int main()\n{\n    const wchar_t* s = LR\"-(abc)\";\n    return 0;\n}\n", 2001, 3,
          "newline inside" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cx.cpp");
}

TEST(Cxx11FormsMessages, OperatorFunctionsNamedAsCallsAreChecked)
{
    static const char kGeo[] = "namespace geo {\n    struct V { int x; };\n    V operator+(V a, V b) { return a; }\n";
    std::string undeclared = std::string(kGeo) + "}\nint main()\n{\n    geo::V a = { 1 };\n    geo::operator*(a, a);\n    return 0;\n}\n";
    std::string mismatch = std::string(kGeo) + "    int f() { V a = { 1 }; return operator+(a, 1).x; }\n}\n";
    std::string qualified = std::string(kGeo) + "}\nint main()\n{\n    geo::V a = { 1 };\n    geo::operator+(a, 2);\n    return 0;\n}\n";
    // Not static, unlike the other tables, because the rows point into the strings built above,
    // which must outlive the check.
    const MessageCase cases[] = {
        { "an operator the namespace does not declare", undeclared.c_str(), 2065, 8, "'geo::operator*'" },
        { "an argument of no parameter's type, unqualified", mismatch.c_str(), 2664, 4, "argument 2" },
        { "an argument of no parameter's type, qualified", qualified.c_str(), 2664, 8, "argument 2" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cx.cpp");
}

TEST(Cxx11FormsMessages, DecltypeAutoFaultsAreReportedOnce)
{
    static const MessageCase cases[] = {
        { "a variable without an initialiser", "int main()\n{\n    decltype(auto) x;\n    return 0;\n}\n", 3531, 3, "'x'" },
        { "an initialiser naming what is not declared",
          "int main()\n{\n    decltype(auto) x = undeclared_name;\n    return 0;\n}\n", 2065, 3, "'undeclared_name'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cx.cpp");
    std::string text = compile_messages_of("cx.cpp", cases[1].source);
    // First and last match coincide only if the number occurs no more than once, so a second
    // report of the same name fails here.
    EXPECT_EQ(text.find("C2065"), text.rfind("C2065")) << text;
}
