// Messages of operators that do not apply to their operand: a member changed
// in a const member function, unary operators on functions and pointer
// constants, ++ on a class without the operator, lambda captures that repeat
// their default or copy an array, and virtual functions that an object needs
// but that never got a body, pointers to arrays compared with other pointers. Each is
// reported at its line, naming the operand.
#include <gtest/gtest.h>
#include <string>

#include "compile_messages.h"

namespace {

// The message is searched for as plain text, while count is compared exactly, so a case fails both
// when its message is absent and when the same number is given too often.
struct Case {
    const char* what;
    const char* source;
    // Must contain a space, a C and four digits, because check cuts the number out of this text.
    // It may stop early: "op.cpp (2):error C3490" leaves the rest of the line unchecked.
    const char* message;  // the whole first line, from the file name on
    int count;            // how many lines carry the message's number
};

// Counts the places where part starts in text, overlapping ones included: "aa" is found twice in
// "aaa". An empty part would match at each position and give the length plus one.
int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search resumes one character after the last hit; starting again at the hit itself would
    // find it forever.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// Compiles one case and makes two checks: the expected text occurs somewhere in the output, and
// its number occurs exactly count times. Messages with other numbers do not make a case fail.
void check(const Case& c)
{
    // The name given here is the one that the expected texts begin with, so both must change
    // together.
    std::string m = compile_messages_of("op.cpp", c.source);
    EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ":\n" << m;
    // Six characters from the first " C" on give the number with its leading space: "op.cpp
    // (2):error C3490: 'const int m'" becomes " C3490". Without a " C" in the message, substr
    // would throw.
    std::string number = std::string(c.message).substr(std::string(c.message).find(" C"), 6);
    EXPECT_EQ(count_of(m, number), c.count) << c.what << ":\n" << m;
}

// The number depends on where the const comes from: a const member function gives 3490 and shows
// the member as const, while a const object changed from outside gives 2166.
TEST(OperandMessages, ConstMemberFunctionsChangeNoMember)
{
    // The line break inside each source puts the wrong statement on its own line, so the number in
    // parentheses tells it from the declaration before it and the call after it. The increment
    // case has m++ and --m on one line and therefore expects two messages.
    const Case cases[] = {
        { "assigned", "struct S { int m; void f() const {\n m = 1; } };\nint main() { S s; s.f(); return 0; }\n",
          "op.cpp (2):error C3490: 'const int m'", 1 },
        { "assigned through this", "struct S { int a, m; void f() const {\n this->m = 1; } };\n"
          "int main() { S s; s.f(); return 0; }\n", "op.cpp (2):error C3490: 'const int m'", 1 },
        { "compound", "struct S { int a, m; void f() const {\n m += 2; } };\nint main() { S s; s.f(); return 0; }\n",
          "op.cpp (2):error C3490", 1 },
        { "incremented", "struct S { int a, m; void f() const {\n m++; --m; } };\n"
          "int main() { S s; s.f(); return 0; }\n", "op.cpp (2):error C3490: 'const int m'", 2 },
        { "a const object elsewhere is 2166",
          "struct S { int m; };\nint main() { const S s = {1};\n s.m = 2; return 0; }\n",
          "op.cpp (3):error C2166: 'm'", 1 },
    };
    for (const Case& c : cases)
        check(c);
}

// The counterpart of the test above: a mutable member changes in a const function, an ordinary one
// in a plain function. Comparing with an empty text makes a message of whatever number a failure.
TEST(OperandMessages, MutableMembersAndPlainFunctionsChange)
{
    const char* source = "struct S { mutable int k; int m; void f() const { k = 1; k++; }\n"
                         "  void g() { m = 1; m++; } };\nint main() { S s; s.f(); s.g(); return 0; }\n";
    EXPECT_EQ(compile_messages_of("op.cpp", source), "");
}

// A struct operand gives 2171 for unary minus but 2676 for ++ and --, where an operator function
// of the class is what is lacking. The operand is shown as declared, with its name if it has one;
// a cast constant shows only its type.
TEST(OperandMessages, UnaryOperatorsNameTheirOperand)
{
    // In (long long)-p the minus binds before the cast, so its operand is still the pointer and
    // the cast does not make it valid.
    const Case cases[] = {
        { "minus on a function", "int g(int);\nint main() {\n int x = -g; return x; }\n",
          "op.cpp (3):error C2171: '-': not allowed on an operand of type 'int g(int)'", 1 },
        { "complement on a function", "int g(int);\nint main() {\n int x = ~g; return x; }\n",
          "op.cpp (3):error C2171: '~'", 1 },
        { "plus on a pointer constant", "int main() {\n int *p = +(int *)0; return p != 0; }\n",
          "op.cpp (2):error C2171: '+': not allowed on an operand of type 'int *'", 1 },
        { "minus on a pointer", "int main() { int v = 1; int *p = &v;\n long long d = (long long)-p; return 0; }\n",
          "op.cpp (2):error C2171: '-'", 1 },
        { "complement on a double", "int main() { double d = 1;\n d = ~d; return 0; }\n",
          "op.cpp (2):error C2171: '~': not allowed on an operand of type 'double d'", 1 },
        { "minus on a struct", "struct C { int a; };\nint main() { C c = {1};\n int x = -c; return x; }\n",
          "op.cpp (3):error C2171: '-'", 1 },
        { "prefix ++ on a struct", "struct C { int a; };\nint main() { C c;\n ++c; return 0; }\n",
          "op.cpp (3):error C2676: '++': no such operator is defined for 'struct C c'", 1 },
        { "postfix -- on a struct", "struct C { int a; };\nint main() { C c;\n c--; return 0; }\n",
          "op.cpp (3):error C2676: '--'", 1 },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(OperandMessages, LambdaCapturesThatCannotBe)
{
    // The missing value of g is reported near the '[' that opens the lambda, not near the '='
    // after which the value is absent.
    const Case cases[] = {
        { "& after the default &", "int main() { int y = 1;\n auto l = [&, &y]() { return y; }; return l(); }\n",
          "op.cpp (2):error C3488: 'y': a capture by reference after the default '&'", 1 },
        { "copy after the default =", "int main() { int y = 1;\n auto l = [=, y]() { return y; }; return l(); }\n",
          "op.cpp (2):error C3489: 'y': a capture by copy after the default '='", 1 },
        { "an init-capture without a value", "int two() { return 2; }\nint main() {\n"
          " return [g = ]() { return 2; }(); }\n",
          "op.cpp (3):error C2059: syntax error near '['", 1 },
    };
    for (const Case& c : cases)
        check(c);
    // Naming a variable is valid when its capture differs from the default: [&, y] copies y and
    // takes z by reference, [=, &y] does the reverse.
    EXPECT_EQ(compile_messages_of("op.cpp", "int main() { int y = 1, z = 2;\n"
                                            " auto l = [&, y]() { return y + z; };\n"
                                            " auto m = [=, &y]() { return y + z; }; return l() + m(); }\n"),
              "");
    // An init-capture of a function holds a pointer to it.
    EXPECT_EQ(compile_messages_of("op.cpp", "int two() { return 2; }\nint main() {\n"
                                            " return [g = two]() { return g(); }() + [g = &two] { return g(); }(); }\n"),
              "");
}

TEST(OperandMessages, VirtualFunctionsWithoutABody)
{
    // In the second case B declares f and h without bodies, so one new B gives two messages. A::f
    // has a body, so the qualified call adds none.
    const Case cases[] = {
        { "an object made", "struct A { virtual int f(); virtual int g() { return 2; } };\n"
          "int main() {\n A a; return a.g(); }\n",
          "op.cpp (3):error C4904: 'virtual int A::f()': the function is declared but has no body", 1 },
        { "a derived object made", "struct A { virtual int f() { return 1; } };\n"
          "struct B : A { int f(); virtual int h(); };\nint main() {\n B *b = new B; return b->A::f(); }\n",
          "op.cpp (4):error C4904", 2 },
    };
    for (const Case& c : cases)
        check(c);
    // A pure function needs no body; one defined after its use is found.
    EXPECT_EQ(compile_messages_of("op.cpp", "struct A { virtual int f() = 0; virtual int g(); };\n"
                                            "struct B : A { int f() { return 1; } };\n"
                                            "int main() { B b; return b.g() + b.f(); }\nint A::g() { return 2; }\n"),
              "");
}

// q points to a whole row of three ints. It compares only with pointers of that same type, so both
// the element type and the bound matter.
TEST(OperandMessages, PointersToArraysCompareWithTheirArraysOnly)
{
    const char* head = "int main() {\n int m[2][3] = {}, x[4] = {}, y[3] = {};\n int (*q)[3] = m; int* p = y;\n";
    const Case cases[] = {
        { "a pointer to the element", "return q == p; }\n",
          "op.cpp (4):error C2440: '==': cannot convert from 'int *p' to 'int [3] *q[3]'", 1 },
        { "the address of an array of another bound", "return q != &x; }\n",
          "op.cpp (4):error C2440: '!=': cannot convert from 'int *x[4]'", 1 },
        { "an array of the row's bound", "return q == y; }\n",
          "op.cpp (4):error C2440: '==': cannot convert from 'int *y[3]'", 1 },
    };
    for (const Case& c : cases) {
        // Joined in a named string because the case below keeps only a pointer into it; the string
        // has to live until check returns.
        std::string source = std::string(head) + c.source;
        Case whole = { c.what, source.c_str(), c.message, c.count };
        check(whole);
    }
    // The address of a row or of an array of the row's type is such a pointer.
    EXPECT_EQ(compile_messages_of("op.cpp", (std::string(head) + "return (q == &m[0]) + (&m[1] != q) + (q == &y) + "
                                                                 "(q + 1 == &m[1]); }\n").c_str()),
              "");
}

}  // namespace
