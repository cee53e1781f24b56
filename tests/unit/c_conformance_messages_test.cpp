// Messages of standard C forms that the system refuses or cannot link: escapes
// it does not know, a function declared in a body and defined nowhere, and the
// forms that are not part of it; each at its line with the name it shows.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "compile_messages.h"
#include "zkcompile.h"

TEST(CConformanceMessages, EscapesThatTheLiteralsDoNotKnow)
{
    static const MessageCase cases[] = {
        { "an unknown letter", "const char* s = \"x\\qy\";\nint main(void) { return 0; }\n", 4129, 1, "'\\q'" },
        { "an unknown punctuator", "int main(void)\n{\n    return \"\\%\"[0];\n}\n", 4129, 3, "'\\%'" },
        { "a short \\u", "const char* s = \"\\u12z\";\nint main(void) { return 0; }\n", 4129, 1, "'\\u'" },
        { "a short \\U", "int main(void)\n{\n    return L'\\U0001F60';\n}\n", 4129, 3, "'\\U'" },
        { "a basic character by \\u", "\nconst char* s = \"\\u0041\";\nint main(void) { return 0; }\n", 4129, 2,
          "'\\u'" },
        { "a surrogate", "const char* s = \"\\uD800\";\nint main(void) { return 0; }\n", 4129, 1, "'\\u'" },
        { "beyond Unicode", "const unsigned short* s = L\"\\U00110000\";\nint main(void) { return 0; }\n", 4129, 1,
          "'\\U'" },
        { "in a character constant", "int main(void)\n{\n    return '\\y';\n}\n", 4129, 3, "'\\y'" },
    };
    // The division gives the number of rows, so a new row needs no other change. It works only
    // because `cases` is an array here; through a pointer the quotient would be wrong.
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// #line reads its operands after expansion: what they expand to must be a line number.
TEST(CConformanceMessages, LineOperandsThatGiveNoNumber)
{
    static const MessageCase cases[] = {
        { "a name that is no macro", "int main(void)\n{\n#line nothing\n    return 0;\n}\n", 2005, 3, "'nothing'" },
        { "a macro of a name", "#define WHERE there\n\n#line WHERE\nint main(void) { return 0; }\n", 2005, 3,
          "'there'" },
        { "a macro of a file name only", "#define FILE_ONLY \"f.c\"\n#line FILE_ONLY\nint main(void) { return 0; }\n",
          2005, 2, "C2005" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// The declaration alone is legal, so the fault can only be told once no definition turns up. The
// expected line is that of the use, not of the declaration.
TEST(CConformanceMessages, FunctionsDeclaredInABodyAndDefinedNowhere)
{
    static const MessageCase cases[] = {
        { "a block's declaration", "int main() { void check_exports(); check_exports(); return 0; }\n", 4901, 1,
          "'void check_exports()'" },
        { "an extern one with parameters",
          "int main(void)\n{\n    extern int missing_sum(int, int);\n    return missing_sum(1, 2);\n}\n", 4901, 4,
          "int missing_sum(int,int)" },
        { "in a nested block, its address taken",
          "int main(void)\n{\n    {\n        double nowhere(double);\n        double (*f)(double) = nowhere;\n"
          "        return (int)f(1.0);\n    }\n}\n",
          4901, 5, "double nowhere(double)" },
        { "from a function that main calls",
          "static int helper(void)\n{\n    int gone(void);\n    return gone();\n}\nint main(void) { return helper(); }\n",
          4901, 4, "int gone()" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// The same in C++: an overload of another signature does not stand in for it.
TEST(CConformanceMessages, CppFunctionsDeclaredInABodyAndDefinedNowhere)
{
    static const MessageCase cases[] = {
        { "a block's declaration", "int main()\n{\n    void nowhere(int);\n    nowhere(3);\n    return 0;\n}\n",
          4901, 4, "'void nowhere(int)'" },
        { "beside a defined overload",
          "void one(int) {}\nint main()\n{\n    void one(double);\n    one(2.5);\n    return 0;\n}\n", 4901, 5,
          "'void one(double)'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.cpp");
}

// An operand missing before a keyword or a literal: the message shows that token as written.
TEST(CConformanceMessages, MissingOperandShowsTheNextToken)
{
    static const MessageCase cases[] = {
        { "an initialiser cut by a line end", "int main(void)\n{\n    char c =\n    return 0;\n}\n", 2059, 4,
          "near 'return'" },
        { "a character literal not closed", "int main(void)\n{\n    char c = 'a;\n    return 0;\n}\n", 2059, 4,
          "near 'return'" },
        { "an assignment", "int main(void)\n{\n    int c;\n    c = for;\n    return 0;\n}\n", 2059, 4,
          "near 'for'" },
        { "a comma operand", "int main(void)\n{\n    int c = 1, d = 2;\n    c = (d, if);\n    return c;\n}\n",
          2059, 4, "near 'if'" },
        { "a string after =", "int main(void)\n{\n    int c;\n    c = while \"s\";\n    return 0;\n}\n", 2059, 4,
          "near 'while'" },
        { "no value at all", "int main(void)\n{\n    int c = ;\n    return 0;\n}\n", 2059, 3, "near ';'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// Names split by a backslash-newline: the lines after them keep their numbers (LF and CR LF).
TEST(CConformanceMessages, LinesAfterASplitName)
{
    static const MessageCase cases[] = {
        { "a variable's name", "int main(void)\n{\n    int va\\\nlue = 1;\n    value = ;\n    return value;\n}\n", 2059, 5,
          "near ';'" },
        { "split twice, CR LF", "int main(void)\r\n{\r\n    int v\\\r\nal\\\r\nue = 1;\r\n    value = ;\r\n"
          "    return value;\r\n}\r\n", 2059, 6, "near ';'" },
        { "a name not declared, told where it begins", "int main(void)\n{\n    return mis\\\nsing;\n}\n", 2065, 3,
          "'missing'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// C11's spelling of the static assertion, at file scope, in a member list and in a block.
TEST(CConformanceMessages, FalseStaticAssertions)
{
    static const MessageCase cases[] = {
        { "at file scope", "_Static_assert(sizeof(int) == 4, \"four\");\n"
          "_Static_assert(sizeof(char) == 2, \"char is not two\");\nint main(void) { return 0; }\n", 2338, 2,
          "char is not two" },
        { "in a member list", "struct S {\n    int a;\n    _Static_assert(sizeof(int) == 8, \"int\");\n};\n"
          "int main(void) { return 0; }\n", 2338, 3, "int" },
        { "in a block", "int main(void)\n{\n    int n = 0;\n    _Static_assert(sizeof n > 4, \"small n\");\n"
          "    return n;\n}\n", 2338, 4, "small n" },
        { "not a constant", "int main(void)\n{\n    int n = 0;\n    _Static_assert(n, \"n\");\n    return n;\n}\n",
          2057, 4, "" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// Both forms are known elsewhere: C itself lets a const object of a block go without an
// initialiser, and `__has_include` is a common preprocessor operator. These rows pin the refusal,
// so supporting either form means changing its row.
TEST(CConformanceMessages, FormsThatAreNotPartOfTheSystem)
{
    static const MessageCase cases[] = {
        { "a const object without an initialiser", "int main(void)\n{\n    const int k;\n    return 0;\n}\n", 2734, 3,
          "'k'" },
        { "__has_include", "#if __has_include(<stdio.h>)\nint x;\n#endif\nint main(void) { return 0; }\n", 1017, 1,
          "" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// A generic selection: no association for the controlling type, an association given
// twice, and the shapes that are no selection.
TEST(CConformanceMessages, GenericSelections)
{
    // Types must match exactly: long double is distinct from double, and `const char*` does not
    // select `char*`. Duplicates are sought through the whole list, even past a match: with `int:
    // 1, char: 2, int: 3` the first entry already fits, yet the third is reported. A typedef is
    // compared and shown as its underlying type, so `number` is reported as 'int'. A second
    // default is told at its own line, 5, not at the first one's.
    static const MessageCase cases[] = {
        { "no association and no default",
          "int main(void)\n{\n    long double x = 1;\n    return _Generic(x, int: 1, double: 2);\n}\n", 2104, 4,
          "'x'" },
        { "a pointer of other qualifiers",
          "int main(void)\n{\n    const char* s = \"a\";\n    return _Generic(s, char*: 1);\n}\n", 2104, 4, "'s'" },
        { "a second default",
          "int main(void)\n{\n    int a = 0;\n    return _Generic(a, default: 1, int: 2,\n        default: 3);\n}\n",
          2062, 5, "'default'" },
        { "one type twice", "int main(void)\n{\n    int a = 0;\n    return _Generic(a, int: 1, char: 2, int: 3);\n}\n",
          2062, 4, "'int'" },
        { "a typedef of a type already listed",
          "typedef int number;\nint main(void)\n{\n    return _Generic(1, int: 1, number: 2);\n}\n", 2062, 4, "'int'" },
        { "no colon after the type", "int main(void)\n{\n    int a = 0;\n    return _Generic(a, int 1);\n}\n", 2143, 4,
          "':' expected before '1'" },
        { "no type", "int main(void)\n{\n    int a = 0;\n    return _Generic(a, 5: 1);\n}\n", 2501, 4,
          "'_Generic': missing type" },
        { "no association at all", "int main(void)\n{\n    int a = 0;\n    return _Generic(a);\n}\n", 2143, 4,
          "',' expected" },
        { "the list not closed",
          "int main(void)\n{\n    int a = 0;\n    int b = _Generic(a, int: 1 2);\n    return b;\n}\n", 2143, 4,
          "')' expected before '2'" },
        { "the chosen expression faulty",
          "int main(void)\n{\n    int a = 0;\n    return _Generic(a, char: 0,\n        int: missing);\n}\n", 2065, 5,
          "'missing'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// An explicit alignment that is no power of two, no constant, or not written in parentheses.
TEST(CConformanceMessages, AlignmentSpecifiers)
{
    // 16384 is a power of two, but it lies over the accepted limit and gets the same message as 3
    // and -8. A bound that is no constant is a different fault, 2057, and the missing parentheses
    // are plain syntax faults that name the token found instead.
    static const MessageCase cases[] = {
        { "not a power of two", "_Alignas(3) int a;\nint main(void) { return a; }\n", 2344, 1, "power of two" },
        { "beyond the largest", "struct S {\n    char c;\n    _Alignas(16384) int i;\n};\nint main(void) { return 0; }\n",
          2344, 3, "power of two" },
        { "negative", "int main(void)\n{\n    _Alignas(-8) int b = 0;\n    return b;\n}\n", 2344, 3, "power of two" },
        { "not a constant", "int n = 4;\nint main(void)\n{\n    _Alignas(n) int b = 0;\n    return b;\n}\n", 2057, 4,
          "constant expression" },
        { "no parentheses", "int main(void)\n{\n    _Alignas 8 int c = 0;\n    return 0;\n}\n", 2143, 3,
          "'(' expected before '8'" },
        { "not closed", "int main(void)\n{\n    _Alignas(8 int d = 0;\n    return d;\n}\n", 2143, 3,
          "')' expected before 'int'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
    // C++ spells the specifier `alignas`. These rows need their own table because the file name is
    // given once for a whole table. 12 is a multiple of 4 but no power of two, so a test for
    // divisibility alone would let it through.
    static const MessageCase cpp_cases[] = {
        { "alignas not a power of two", "struct S {\n    alignas(12) int i;\n};\nint main() { return 0; }\n", 2344, 2,
          "power of two" },
    };
    check_message_cases(cpp_cases, sizeof cpp_cases / sizeof cpp_cases[0], "cc.cpp");
}

// Old-style definitions: a declaration of the list that names no parameter, and a
// parameter listed or declared twice.
TEST(CConformanceMessages, OldStyleDefinitions)
{
    static const MessageCase cases[] = {
        { "a declaration of no parameter", "int f(a)\nint b;\n{\n    return a;\n}\nint main(void) { return f(1); }\n",
          2061, 2, "'b' is not allowed here" },
        { "one of several declarators", "int f(a, b)\n    int a, c;\n{\n    return a + b;\n}\n"
          "int main(void) { return f(1, 2); }\n", 2061, 2, "'c'" },
        { "a name listed twice", "int g(a, b,\n      a)\n{\n    return a;\n}\nint main(void) { return g(1, 2); }\n",
          2387, 2, "'a' is declared twice" },
        { "a parameter declared twice", "int h(a)\nint a;\nchar* a;\n{\n    return a;\n}\n"
          "int main(void) { return h(3); }\n", 2387, 3, "'a' is declared twice" },
        { "a faulty body", "int k(a)\n    int a;\n{\n    return a + missing;\n}\nint main(void) { return k(3); }\n",
          2065, 4, "'missing'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// GNU built-in functions: called with other arguments than their own, and a name of
// that family that is none of them.
TEST(CConformanceMessages, BuiltinFunctions)
{
    // A wrong number of arguments gives 2660 with the function's name. An unknown name of the same
    // family gets 2065, the message for any undeclared name, so the prefix alone must not make a
    // name count as a built-in.
    static const MessageCase cases[] = {
        { "no argument", "int main(void)\n{\n    return __builtin_popcount();\n}\n", 2660, 3, "__builtin_popcount" },
        { "two arguments", "int main(void)\n{\n    unsigned v = 3;\n    return __builtin_clz(v, v);\n}\n", 2660, 4,
          "__builtin_clz" },
        { "not one of them", "int main(void)\n{\n    return __builtin_nothing(1);\n}\n", 2065, 3,
          "'__builtin_nothing'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// Statement expressions: one without a value used as a value, its locals after it, and
// one not closed by ")".
TEST(CConformanceMessages, StatementExpressions)
{
    static const MessageCase cases[] = {
        { "no value where one is needed", "int main(void)\n{\n    int a = 1;\n    int v = ({ if (a) a = 2; });\n"
          "    return v;\n}\n", 2440, 4, "'void'" },
        { "a local used after it", "int main(void)\n{\n    int a = ({ int k = 1; k; });\n    return a + k;\n}\n",
          2065, 4, "'k'" },
        { "no closing parenthesis", "int main(void)\n{\n    int a = 1;\n    int w = ({ a; }\n    return w;\n}\n", 2143, 4,
          "')' expected before 'return'" },
        { "a fault inside", "int main(void)\n{\n    int a = ({ int k = 1;\n        k + missing; });\n    return a;\n}\n",
          2065, 4, "'missing'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// A _Thread_local object of a block that is neither static nor extern.
TEST(CConformanceMessages, ThreadLocalInABlock)
{
    // The second row puts `const` before the specifier, so the check must hold wherever it stands
    // among the declaration's specifiers.
    static const MessageCase cases[] = {
        { "alone", "int main(void)\n{\n    _Thread_local int x = 1;\n    return x;\n}\n", 2061, 3,
          "'_Thread_local' is not allowed here" },
        { "after a type", "int main(void)\n{\n    int n = 0;\n    const _Thread_local int x = 1;\n    return x + n;\n}\n",
          2061, 4, "'_Thread_local'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}

// Arrays whose bound is known only at run time stand only where a block's
// code can compute it, without an initialiser, and no jump may enter their scope.
TEST(CConformanceMessages, VariableLengthArraysRefused)
{
    static const MessageCase cases[] = {
        { "at file scope", "int n = 3;\nint a[n];\nint main(void) { return 0; }\n", 2058, 2, "" },
        { "static in a block", "int main(void)\n{\n    int n = 3;\n    static int a[n];\n    return 0;\n}\n", 2058, 4,
          "" },
        { "extern in a block", "int main(void)\n{\n    int n = 3;\n    extern int a[n];\n    return 0;\n}\n", 2058, 4,
          "" },
        { "a structure member", "int main(void)\n{\n    int n = 3;\n    struct s { int a[n]; } x;\n    return 0;\n}\n",
          2058, 4, "" },
        { "static through a typedef",
          "int main(void)\n{\n    int n = 3;\n    typedef int row[n];\n    static row r;\n    return 0;\n}\n", 2058, 5,
          "" },
        { "a pointer as its bound", "int main(void)\n{\n    int n = 3;\n    int a[&n];\n    return 0;\n}\n", 2058, 4, "" },
        { "a floating bound", "int main(void)\n{\n    int n = 3;\n    int a[n * 1.5];\n    return 0;\n}\n", 2058, 4, "" },
        { "with an initialiser", "int main(void)\n{\n    int n = 3;\n    int a[n] = {0};\n    return a[0];\n}\n", 2075, 4,
          "'a'" },
        { "a goto into its scope",
          "int main(void)\n{\n    int n = 3;\n    goto inside;\n    {\n        int a[n];\n    inside:\n"
          "        a[0] = 1;\n    }\n    return 0;\n}\n", 2360, 7, "a'" },
        { "a goto past the second of two",
          "int main(void)\n{\n    int n = 3;\n    int a[n];\n    goto inside;\n    {\n        int b[n];\n"
          "    inside:\n        b[0] = a[0] = 1;\n    }\n    return 0;\n}\n", 2360, 8, "b'" },
        { "a case label into its scope",
          "int main(void)\n{\n    int n = 3;\n    switch (n) {\n    case 1: {\n        int v[n];\n    case 3:\n"
          "        v[0] = 2;\n        return v[0];\n    }\n    }\n    return 0;\n}\n", 2360, 7, "v'" },
        { "assigned as a whole", "int main(void)\n{\n    int n = 3;\n    int z[n], w[n];\n    z = w;\n    return 0;\n}\n",
          2166, 5, "'z'" },
        { "stepped as a whole", "int main(void)\n{\n    int n = 3;\n    int z[n];\n    z++;\n    return 0;\n}\n", 2105,
          5, "'++'" },
    };
    check_message_cases(cases, sizeof cases / sizeof cases[0], "cc.c");
}
