// The typing faults that users make most, in C and in C++: each gives its
// numbered message at the line where it shows, names what it is about, and the
// compile ends with errors rather than a crash, an internal message or a hang.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "compile_messages.h"
#include "zkcompile.h"

static std::string times(const char* piece, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += piece;
    return s;
}

TEST(UserMistakes, CSourcesWithTypingFaults)
{
    static const MessageCase cases[] = {
        { "a missing ;", "int main(void)\n{\n    int x = 1\n    return x;\n}\n", 2143, 4, "';'" },
        { "a missing }", "int main(void)\n{\n    if (1) {\n        return 0;\n\n", 1004, 6, "" },
        { "a missing )", "int main(void)\n{\n    int x = (1 + 2;\n    return x;\n}\n", 2143, 3, "')'" },
        { "a } too many", "int main(void)\n{\n    return 0;\n}\n}\n", 2059, 5, "'}'" },
        { "an undeclared name", "int main(void)\n{\n    return undeclared_name;\n}\n", 2065, 3, "'undeclared_name'" },
        { "too few arguments", "int f(int a, int b) { return a + b; }\nint main(void)\n{\n    return f(1);\n}\n", 2660, 4,
          "'f'" },
        { "a misspelt header", "#include <stdoi.h>\nint main(void) { return 0; }\n", 1083, 1, "'stdoi.h'" },
        { "a header that is not there", "\n#include \"nothere.h\"\nint main(void) { return 0; }\n", 1083, 2,
          "'nothere.h'" },
        { "a comment left open", "int main(void)\n{\n    /* open comment\n    return 0;\n}\n", 1071, 6, "" },
        { "a string left open", "int main(void)\n{\n    const char* s = \"open string;\n    return 0;\n}\n", 2001, 3,
          "" },
        { "a character left open", "int main(void)\n{\n    char c = 'x;\n    return 0;\n}\n", 2001, 3, "" },
        { "an #if left open", "#if 1\nint main(void) { return 0; }\n", 1070, 3, "#if at line 1" },
        { "a macro short of arguments", "#define F(a, b) a + b\nint main(void) { return F(1); }\n", 4003, 2, "'F'" },
        // Once an internal error of the code generator: the failed operand was compiled as a value.
        { "a conditional without its second operand", "int main(void)\n{\n    int f = 0;\n    return f ? : 2;\n}\n",
          2059, 4, "':'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "broken.c");
}

TEST(UserMistakes, CppSourcesWithTypingFaults)
{
    static const MessageCase cases[] = {
        { "too many arguments", "int f(int a) { return a; }\nint main()\n{\n    return f(1, 2, 3);\n}\n", 2660, 4, "'f'" },
        { "a member that is not there", "struct S { int a; };\nint main()\n{\n    S s;\n    return s.b;\n}\n", 2039, 5,
          "'b'" },
        { "a method that is not there", "class C {\npublic:\n    void f();\n};\nint main()\n{\n    C c;\n    c.g();\n}\n",
          2039, 8, "'g'" },
        { "a lambda's ) missing", "int main()\n{\n    auto f = [](int a { return a; };\n    return f(1);\n}\n", 2059, 3,
          "'['" },
        { "a template call cut short", "template <class T> T id(T v) { return v; }\nint main()\n{\n    return id<>(;\n}\n",
          2955, 4, "'id'" },
        { "a conditional without its second operand, as an argument",
          "int g(int x) { return x; }\nint main()\n{\n    int f = 0;\n    return g(f ? : 2);\n}\n", 2059, 5, "':'" },
        // Once a crash: the report took the character for the text it shows.
        { "a cast's ) missing", "int main()\n{\n    int x = 0;\n    long v = static_cast<long>(x;\n    return 0;\n}\n",
          2143, 4, "')' expected before ';'" },
        { "a cast's ) missing at the end of the source", "int main()\n{\n    int* p = reinterpret_cast<int*>(&p;\n",
          1004, 4, "" },
        { "a class's } missing", "class C {\npublic:\n    int f() { return 1; }\nint main()\n{\n    return 0;\n}\n", 1004, 8,
          "" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "broken.cpp");
}

// Sources of a size or depth that no person types, but that generators and
// damaged files give: each limit is told by its number.
TEST(UserMistakes, SourcesPastEveryBound)
{
    std::string parens = "int main(void) { int x = " + times("(", 20000) + "1" + times(")", 20000) + "; return x; }\n";
    std::string braces = "int main(void) " + times("{", 20000) + "return 0;" + times("}", 20000) + "\n";
    std::string name = "int " + std::string(40000, 'z') + ";\nint main(void) { return 0; }\n";
    const MessageCase cases[] = {
        { "parentheses past the expression bound", parens.c_str(), 1027, 1, "" },
        { "braces past the statement bound", braces.c_str(), 4182, 1, "statement nested too deeply" },
        { "a name longer than a name can be", name.c_str(), 1111, 1, "" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "broken.c");
}
