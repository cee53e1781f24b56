// Messages of declaration and statement forms through the whole front end:
// each source gives its numbered message at its line, naming what it names;
// a case marked alone gives that one error and no other.
#include <gtest/gtest.h>
#include <string>

#include "compile_messages.h"

// Feeds short C and C++ sources to the compiler under test and checks the numbered messages that
// come back as text. Most tests fill a table of FormCase rows and pass it to check_cases, which
// compiles each row on its own, looks for the expected message and, where asked, counts the errors
// with error_count. Many tests then compile sources that hold the same forms used correctly and
// expect a positive result, so that a rule which refuses too much is caught as well as one which
// refuses too little. Text comes back from a failed compile, so rows that expect a warning also
// contain one deliberate error, the undeclared name nope. No test shares state with another.
static int error_count(const std::string& text)
{
    int n = 0;
    // The colon is part of the pattern, so it matches the label after a position, as in "dcl.cpp
    // (2):error C2548", while ":warning C4172" is not counted. Going on from p + 1 is enough to
    // find each later label once, since the pattern cannot overlap itself.
    for (size_t p = text.find(":error C"); p != std::string::npos; p = text.find(":error C", p + 1))
        n++;
    return n;
}

// One row of a test table. The strings are literals, so the pointers stay valid for the whole run
// and nothing here owns memory.
struct FormCase {
    const char* what;
    const char* source;
    // Matched as a plain substring of the whole text, so it may stop early: "dcl.cpp (2):error
    // C2573: 'h': parameter 2" leaves the rest of the wording free. Spaces, quotes and the line in
    // parentheses must agree exactly with what the compiler prints.
    const char* message;  // file, line, label, number and the start of the text
    // Asks for exactly one error in the text. Warnings are not counted, so in a row that expects a
    // warning the one error is the undeclared name, and the flag then shows that the warning came
    // without a second error.
    bool alone;
};

// Compiles each row separately and applies up to three checks to it. These are EXPECT checks, so a
// failing row is reported with its description and the loop goes on to the rows after it. The
// length has to be passed because the array arrives as a pointer.
static void check_cases(const FormCase* cases, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        const FormCase& c = cases[i];
        // Zero counts as failure in both kinds of test: it meets the check for a refused source
        // here and fails the EXPECT_GT checks for accepted sources further down.
        int result = 0;
        // The name given here is the one that the messages carry, which is why the expected texts
        // begin with "dcl.cpp". Its ending matters too: the rows are C++, and the few C sources
        // below are passed as "dcl.c".
        std::string text = compile_messages_of("dcl.cpp", c.source, &result);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
        // A refused source must not give a positive result, even when its message was found. A row
        // whose source draws just a warning would fail here, so such a row needs an error of its
        // own.
        EXPECT_LE(result, 0) << c.what;
        // Catches follow-on errors: a compiler that reports the right message but then loses its
        // place in the source would give two or more. An expected error that is found and counted
        // once leaves no room for another.
        if (c.alone)
            EXPECT_EQ(error_count(text), 1) << c.what << ":\n" << text;
    }
}

// Default arguments: one missing after a default, one given again by a redeclaration.
TEST(DeclarationFormMessages, DefaultArguments)
{
    // Parameters are counted from 1, so in g(int a, int b = 2, int c) the one at fault is
    // parameter 3. Giving a default again is refused even when both values agree, as the h row
    // with 3 written twice shows, and the message stands at the second declaration.
    const FormCase cases[] = {
        { "a parameter without a default after one with a default",
          "int f(int a = 1, int b) { return a + b; }\nint main() { return f(1, 2); }\n",
          "dcl.cpp (1):error C2548: 'f': parameter 2 needs a default argument", true },
        { "the same in a member function", "struct S {\n    int g(int a, int b = 2, int c);\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2548: 'g': parameter 3", true },
        { "a redeclaration that gives a default again",
          "int f(int a = 1);\nint f(int a = 2) { return a; }\nint main() { return f(); }\n",
          "dcl.cpp (2):error C2573: 'f': parameter 1 has a default argument already", true },
        { "the same default written twice", "int h(int a, int b = 3);\nint h(int a, int b = 3);\n"
          "int main() { return h(1); }\n", "dcl.cpp (2):error C2573: 'h': parameter 2", true },
    };
    // The division gives the number of rows because cases is still an array here. Inside
    // check_cases it is a pointer, and the same expression would give a wrong count.
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// Functions deleted outside a class: named or called, refused where they are used.
TEST(DeclarationFormMessages, DeletedFunctions)
{
    const FormCase cases[] = {
        { "a call of a deleted function", "int f(int) = delete;\nint main()\n{\n    return f(1);\n}\n",
          "dcl.cpp (4):error C2280: 'f': a deleted function cannot be used", true },
        { "the overload that the arguments choose is deleted",
          "int f(int) = delete;\nint f(double d) { return 2; }\nint main()\n{\n    return f(1);\n}\n",
          "dcl.cpp (5):error C2280: 'f'", true },
        { "a deleted function's address", "void g(long) = delete;\nint main()\n{\n    void (*p)(long) = g;\n"
          "    return p != 0;\n}\n", "dcl.cpp (4):error C2280: 'g'", true },
        { "a deleted member function called", "struct X { void f() = delete; };\nint main()\n{\n    X x;\n"
          "    x.f();\n    return 0;\n}\n", "dcl.cpp (5):error C2280: 'f'", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// static_assert outside a function body, as inside one.
TEST(DeclarationFormMessages, StaticAssertOutsideFunctions)
{
    const FormCase cases[] = {
        { "a false assertion at namespace scope", "static_assert(sizeof(int) == 4, \"four\");\n"
          "static_assert(sizeof(char) == 2, \"char is not two\");\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2338: static assertion failed: char is not two", true },
        { "a false assertion in a member list", "struct S {\n    int a;\n    static_assert(sizeof(int) == 8, \"int\");\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (3):error C2338: static assertion failed: int", true },
        { "a false assertion in a namespace", "namespace n {\nstatic_assert(1 > 2, \"order\");\n}\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2338", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// A constructor's initialiser list: entries named twice, names that are no
// member or base, a missing comma, and reference members left out.
TEST(DeclarationFormMessages, ConstructorInitialiserLists)
{
    const FormCase cases[] = {
        { "a member named twice", "struct X {\n    int a;\n    X() : a(1), a(2) {}\n};\n"
          "int main() { X x; return x.a; }\n", "dcl.cpp (3):error C2437: 'a' is initialised twice", true },
        { "a base named twice", "struct B { B(int) {} };\nstruct X : B {\n    X() : B(1), B(2) {}\n};\n"
          "int main() { X x; return 0; }\n", "dcl.cpp (3):error C2437: 'B' is initialised twice", true },
        { "a member beside a delegating constructor", "struct X {\n    int a;\n    X(int v) : a(v) {}\n"
          "    X() : X(1), a(2) {}\n};\nint main() { X x; return x.a; }\n", "dcl.cpp (4):error C2437: 'a'", true },
        { "a name that is neither a member nor a base", "struct X {\n    int a;\n    X() : q(1) {}\n};\n"
          "int main() { X x; return 0; }\n", "dcl.cpp (3):error C2614: 'X': 'q' cannot be initialised here", true },
        { "a static data member in the list", "struct X {\n    static int s;\n    X() : s(1) {}\n};\nint X::s;\n"
          "int main() { X x; return 0; }\n", "dcl.cpp (3):error C2438: 's'", true },
        { "two entries without a comma", "struct X {\n    int a, b;\n    X() : a(1) b(2) {}\n};\n"
          "int main() { X x; return 0; }\n", "dcl.cpp (3):error C2612: 'b' is not allowed here", true },
        { "a reference member left out", "int g;\nstruct X {\n    int& r;\n    X() {}\n};\n"
          "int main() { X x; return 0; }\n", "dcl.cpp (4):error C2758: 'r': this member must be initialised", true },
        { "a reference member left out of a list", "int g;\nstruct X {\n    int& r;\n    int a;\n"
          "    X() : a(1) {}\n};\nint main() { X x; return 0; }\n", "dcl.cpp (5):error C2758: 'r'", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// Declarators that cannot be: a reference bound to nothing, a pointer to a
// reference, a member after an array of unknown size.
TEST(DeclarationFormMessages, Declarators)
{
    const FormCase cases[] = {
        { "a local reference without an initialiser", "int main()\n{\n    int& r;\n    return 0;\n}\n",
          "dcl.cpp (3):error C2530: 'int &r': a reference must be initialised", true },
        { "a file-scope reference without an initialiser", "int g;\nint& ok = g;\nint& bad;\nextern int& e;\n"
          "int main() { return ok; }\n", "dcl.cpp (3):error C2530: 'static int &bad'", true },
        { "the second declarator a reference without an initialiser", "int main()\n{\n    int g = 1;\n"
          "    int& a = g, &b;\n    return a;\n}\n", "dcl.cpp (4):error C2530: 'int &b'", true },
        { "a pointer to a reference declared", "int main()\n{\n    int&* p;\n    return 0;\n}\n",
          "dcl.cpp (3):error C2528: pointer to a reference", true },
        { "a pointer to a reference in a cast", "int main()\n{\n    void* q = (int&*)0;\n    return q != 0;\n}\n",
          "dcl.cpp (3):error C2528: pointer to a reference", true },
        { "a pointer to an rvalue reference in a cast", "int main()\n{\n    void* q = (int&&*)0;\n"
          "    return q != 0;\n}\n", "dcl.cpp (3):error C2528", true },
        { "a member after an array of unknown size", "struct F {\n    int n;\n    int a[];\n    int m;\n    int k;\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (3):error C2229: 'a': an array of unknown size must be the last member of struct 'F'", true },
        { "an array of unknown size first", "struct G { int a[]; int n; };\nint main() { return 0; }\n",
          "dcl.cpp (1):error C2229: 'a'", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// The same declarators where they are right: no message.
TEST(DeclarationFormMessages, DeclaratorsThatAreRight)
{
    // Counterparts to the rows above: a reference to a pointer is allowed where a pointer to a
    // reference is not, an array of unknown size may come last, and a reference may go without an
    // initialiser when it is extern or when the constructor binds it. The values work out to 0 in
    // each main; in the first, g becomes 3 through c, and 3 + 3 - 6 is 0.
    const char* sources[] = {
        "int g;\nint main()\n{\n    int& a = g, *b = &g;\n    int*& c = b;\n    *c = 3;\n    return a + *b - 6;\n}\n",
        "struct F { int n; int a[]; };\nint main() { return 0; }\n",
        "extern int& e;\nstruct S { int& r; S(int& x) : r(x) {} };\nint main() { int v = 0; S s(v); return s.r; }\n",
        "int main()\n{\n    int v = 2;\n    int* p = &v;\n    int*& q = p;\n    return (int)sizeof(int&) - 4 + *q - 2;\n}\n",
    };
    for (const char* source : sources) {
        int result = 0;
        std::string text = compile_messages_of("dcl.cpp", source, &result);
        // The result decides here, and the text is printed to explain a failure. A source that is
        // wrongly refused therefore shows its messages beside the source itself.
        EXPECT_GT(result, 0) << source << "\n" << text;
    }
}

// Members defined outside their class: the member must be static and defined
// once, the definition may not say static, a const member needs its value.
TEST(DeclarationFormMessages, MembersDefinedOutsideTheirClass)
{
    const FormCase cases[] = {
        { "static on a static data member's definition", "struct S { static int m; };\nstatic int S::m = 1;\n"
          "int main() { return S::m; }\n", "dcl.cpp (2):error C2720: 'm': static cannot be given", true },
        { "static on a member function's definition", "struct S { static int f(); };\nstatic int S::f() { return 1; }\n"
          "int main() { return S::f(); }\n", "dcl.cpp (2):error C2724: 'f': static cannot be given", true },
        { "a data member that is not static", "struct S { int m; };\nint S::m = 1;\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2350: 'int m' is not a static member", true },
        { "a static member initialised twice", "struct S { static int m; };\nint S::m = 1;\nint S::m = 2;\n"
          "int main() { return S::m; }\n", "dcl.cpp (3):error C2374: 'static int m' is initialised twice", true },
        { "a const static member defined without its value", "struct S { static const int k; };\nconst int S::k;\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2734: 'k': a const object must be initialised", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// Bases and overriders: a final class as a base, override that overrides
// nothing, an overrider whose result alone differs.
TEST(DeclarationFormMessages, BasesAndOverriders)
{
    const FormCase cases[] = {
        { "a final class as a base", "struct A final { int a; };\nstruct B : A { int b; };\nint main() { return 0; }\n",
          "dcl.cpp (2):error C3246: 'B': 'A' is final and cannot be a base", true },
        { "a final class as the second base", "struct A { int a; };\nstruct F final { };\n"
          "struct B : A,\n    F { };\nint main() { return 0; }\n", "error C3246: 'B': 'F'", true },
        { "override on a function that overrides nothing", "struct A { virtual void f() {} };\nstruct B : A {\n"
          "    void g() override {}\n    void f() override {}\n};\nint main() { B b; return 0; }\n",
          "dcl.cpp (3):error C3668: 'void B::g() override': override overrides nothing", true },
        { "override in a class without bases", "struct A {\n    virtual int h() override { return 0; }\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C3668", true },
        { "an overrider whose result alone differs", "struct A { virtual int f() { return 1; } };\nstruct B : A {\n"
          "    char f() { return 2; }\n};\nint main() { B b; return 0; }\n",
          "dcl.cpp (3):error C2555: 'char B::f()': the result type differs from 'virtual int A::f()'", true },
        { "the same two levels down", "struct A { virtual int f() { return 1; } };\nstruct M : A { };\n"
          "struct B : M {\n    double f() { return 2; }\n};\nint main() { B b; return 0; }\n",
          "dcl.cpp (4):error C2555", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// Return statements: a local's address or a reference to a local (warnings, the
// trailing undeclared name failing the compile so that the text comes back), and
// values returned from constructors and destructors.
TEST(DeclarationFormMessages, Returns)
{
    // In the warning rows the counted error is nope in main; in the constructor and destructor
    // rows the expected message is itself that error, so those need no extra name. Returning the
    // array a returns the address of its first element, which is why it is treated like &y. A
    // parameter taken by value counts as a local as well, as the h row shows.
    const FormCase cases[] = {
        { "a local array returned", "int* f()\n{\n    int a[4];\n    a[0] = 1;\n    return a;\n}\n"
          "int main() { return nope; }\n", "dcl.cpp (5):warning C4172: 'f': the address of local 'a' is returned",
          true },
        { "a reference to a local returned", "int& g()\n{\n    int x = 1;\n    return x;\n}\n"
          "int main() { return nope; }\n", "dcl.cpp (4):warning C4172: 'g': the address of local 'x' is returned",
          true },
        { "a reference to a parameter returned", "int& h(int q) { return q; }\nint main() { return nope; }\n",
          "dcl.cpp (1):warning C4172: 'h': the address of local 'q'", true },
        { "a local's address returned", "int* k()\n{\n    int y = 2;\n    return &y;\n}\n"
          "int main() { return nope; }\n", "dcl.cpp (4):warning C4172: 'k': the address of local 'y'", true },
        { "a value returned from a constructor", "struct X {\n    X() { return 1; }\n};\nint main() { X x; return 0; }\n",
          "dcl.cpp (2):error C2534: 'X': a constructor cannot return a value", true },
        { "a value returned from a destructor", "struct X {\n    ~X() { return 1; }\n};\nint main() { X x; return 0; }\n",
          "dcl.cpp (2):error C2577: '~X': a destructor cannot return a value", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// Expression statements whose value is lost: warnings. Each source ends in an
// undeclared name so that the compile fails and gives back its text.
TEST(DeclarationFormMessages, ExpressionStatementsWithoutEffect)
{
    // These rows leave the count open, so they check that the warning is there and that the
    // compile fails. The addition is tried with int and again with long long, so that both operand
    // widths are covered.
    const FormCase cases[] = {
        { "an addition alone", "int main()\n{\n    int a = 1, b = 2;\n    a + b;\n    return nope;\n}\n",
          "dcl.cpp (4):warning C4552: the operator has no effect", false },
        { "a compare alone", "int main()\n{\n    int a = 1;\n    a == 2;\n    return nope;\n}\n",
          "dcl.cpp (4):warning C4552", false },
        { "a 64-bit addition alone", "int main()\n{\n    long long a = 1, b = 2;\n    a + b;\n    return nope;\n}\n",
          "dcl.cpp (4):warning C4552", false },
        { "a function named, not called", "int f() { return 0; }\nint main()\n{\n    f;\n    return nope;\n}\n",
          "dcl.cpp (4):warning C4551: 'int f()': the function is named but not called", false },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
    // Statements close to the ones above that must give no warning. Parentheses around the sum or
    // a cast to void silence it, and assignments, increments and calls have an effect of their
    // own. The pointer addition p + 1 is expected to be quiet too, as is a[i++] + 1, whose operand
    // changes i. In the last source f is named without a call, but as an initialiser and not as a
    // statement.
    const char* quiet[] = {
        "int main()\n{\n    int a = 1, b = 2;\n    (a + b);\n    return nope;\n}\n",
        "int main()\n{\n    int a = 1, b = 2;\n    (void)(a + b);\n    return nope;\n}\n",
        "int main()\n{\n    int a = 1, b = 2;\n    a += b;\n    a++;\n    b = a * 2;\n    return nope;\n}\n",
        "int main()\n{\n    char c[4] = { 1, 2, 3, 4 };\n    long long w = 1;\n    c[0] ^= 0x5A;\n    ++c[3];\n"
        "    c[1] <<= 1;\n    w += 2;\n    w *= 3;\n    return nope;\n}\n",
        "int main()\n{\n    int a[3] = { 1, 2, 3 }, i = 0;\n    int* p = a;\n    p + 1;\n    a[i++] + 1;\n"
        "    return nope;\n}\n",
        "int f() { return 0; }\nint main()\n{\n    f();\n    int (*p)() = f;\n    p();\n    return nope;\n}\n",
    };
    for (const char* source : quiet) {
        // The result is not asked for here; the count of errors below shows that the compile
        // failed.
        std::string text = compile_messages_of("dcl.cpp", source);
        // Looks for the bare word, so a warning of any number fails the check. This works because
        // none of the sources contains the word itself.
        EXPECT_EQ(text.find("warning"), std::string::npos) << source << "\n" << text;
        // Without this the check above would prove little: an empty text has no warning in it
        // either. One error, the one for nope, shows that the messages did come back and that the
        // statement under test was accepted.
        EXPECT_EQ(error_count(text), 1) << text;
    }
}

// Class heads and members: an enumerator out of its type's range names itself
// and its value, a base reached twice (a warning), a copy constructor by value.
TEST(DeclarationFormMessages, ClassesAndEnumerations)
{
    const FormCase cases[] = {
        { "an enumerator too large for its type", "enum E : unsigned char { A = 300 };\nint main() { return 0; }\n",
          "dcl.cpp (1):error C4369: 'A': value 300 does not fit in 'unsigned char'", true },
        { "an enumerator counted past its type", "enum E : signed char { A = 126,\n    B, C };\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C4369: 'C': value 128 does not fit in 'char'", true },
        { "a negative enumerator of an unsigned type", "enum F : unsigned short { N = -1 };\nint main() { return 0; }\n",
          "dcl.cpp (1):error C4369: 'N': value 18446744073709551615 does not fit", true },
        { "a base that another base holds too", "struct A { int a; };\nstruct B : A { };\nstruct C : A, B { };\n"
          "int main() { return nope; }\n", "dcl.cpp (3):warning C2584: 'C': 'A' is a base through 'B' more than once",
          true },
        { "a copy constructor taking its class by value", "struct X {\n    X(X);\n};\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2652: 'X': a copy constructor must take a reference to 'X'", true },
        { "the same with a defaulted second parameter", "struct Y {\n    Y(Y, int = 1);\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2652: 'Y'", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// Operator functions: their number of parameters, a class operand for one
// outside a class, and the operators that only a member may be.
TEST(DeclarationFormMessages, OperatorFunctions)
{
    const FormCase cases[] = {
        { "a member binary operator with two parameters", "struct A {\n    int operator+(A, A);\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2804: 'operator+': binary operator with too many", true },
        { "a free binary operator on two ints", "int operator+(int, int);\nint main() { return 0; }\n",
          "dcl.cpp (1):error C2803: 'operator+' needs a class parameter", true },
        { "a free binary operator on pointers to classes", "struct A { };\nint operator-(A*, A*);\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2803", true },
        { "a free assignment operator", "struct A { };\nint operator=(A&, int);\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2801: 'operator=' must be a member", true },
        { "a free subscript operator", "struct A { };\nint operator[](A&, int);\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2801: 'operator[]'", true },
        { "a member unary operator with a parameter", "struct A {\n    bool operator!(int) const;\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2804: 'operator!'", true },
        { "a free binary operator with three parameters", "struct A { };\nbool operator==(A, A, A);\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2804: 'operator=='", true },
        { "a member binary operator without a parameter", "struct A {\n    bool operator<() const;\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2805: 'operator<'", true },
        { "a member postfix operator whose parameter is no int", "struct A {\n    A operator++(long);\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2807: 'operator ++': the second operand must be int", true },
        { "a free postfix operator whose parameter is no int", "struct B { };\nB operator--(B&, char);\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2807", true },
        { "operator new taking an int", "struct S {\n    void* operator new(int);\n};\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2821: 'operator new': the first parameter must be size_t", true },
        { "operator new giving no void*", "#include <stddef.h>\nstruct S {\n    char* operator new[](size_t);\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (3):error C2824: 'operator new[]': the result must be void*", true },
        { "operator delete taking no void*", "struct S {\n    void operator delete(int*);\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2815: 'operator delete': the first parameter", true },
        { "operator delete giving a value", "struct S {\n    int operator delete(void*);\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2817: 'operator delete': the result must be void", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
    // Valid operators that a too strict count would refuse: minus both unary and binary as
    // members, a free operator+ with one parameter, which is unary plus, and operator() with
    // three. The operator| for E has no class operand, since an enumeration is enough. In main b
    // goes from 2 to 3 and back to 2, so a == b holds, e1 | e2 is 1 | 2 = 3, and the result is a *
    // 0, which is 0.
    const char* right =
        "struct A {\n    int v;\n    A& operator=(const A& o) { v = o.v; return *this; }\n"
        "    int operator-() const { return -v; }\n    int operator-(const A& o) const { return v - o.v; }\n"
        "    A& operator++() { ++v; return *this; }\n    A operator++(int) { A t = *this; ++v; return t; }\n"
        "    int operator[](int i) const { return v + i; }\n    int operator()(int a, int b, int c) { return a + b + c; }\n"
        "    bool operator!() const { return !v; }\n};\n"
        "int operator*(const A& a, int k) { return a.v * k; }\nint operator+(A a) { return a.v; }\n"
        "bool operator==(const A& a, const A& b) { return a.v == b.v; }\nA& operator--(A& a) { --a.v; return a; }\n"
        "A operator--(A& a, int) { A t = a; --a.v; return t; }\nenum E { e1 = 1, e2 = 2 };\n"
        "E operator|(E a, E b) { return (E)((int)a | (int)b); }\n"
        "int main() { A a; a.v = 2; A b = a; b++; --b; return (a == b) && (e1 | e2) == 3 ? a * 0 : 1; }\n";
    int result = 0;
    std::string text = compile_messages_of("dcl.cpp", right, &result);
    EXPECT_GT(result, 0) << text;
}

// Redeclarations: an array given another bound, an object named like a function.
TEST(DeclarationFormMessages, Redeclarations)
{
    // Both messages belong to the second declaration, and the first one stands. The bound is part
    // of an array's type, so int[10] and int[20] do not agree; the text shows the new type, not
    // the old one.
    const FormCase cases[] = {
        { "an array defined again with another bound", "int a[10];\nint a[20];\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2881: 'a' redefined as 'int a[20]'", true },
        { "an object named like a function", "int g(int);\nint g;\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2373: 'g' and 'g' differ in kind", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// Keywords and names where a declaration cannot have them.
TEST(DeclarationFormMessages, MisplacedWords)
{
    const FormCase cases[] = {
        { "public: at file scope", "public:\nint main() { return 0; }\n",
          "dcl.cpp (1):error C2061: 'public' is not allowed here", true },
        { "private: in a function body", "int main()\n{\n    private:\n    return 0;\n}\n",
          "dcl.cpp (3):error C2061: 'private'", true },
        { "a keyword for a name", "int new;\nint main() { return 0; }\n",
          "dcl.cpp (1):error C2632: 'int' followed by 'new' is not allowed", true },
        { "an access word after a type", "struct S {\n    int public: ;\n};\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2632: 'int' followed by 'public'", true },
        { "a qualifier that names no class", "typedef int I;\nI::x v;\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2825: 'I': this cannot be a member", true },
        { "a type name after a type", "typedef int T;\nint T v;\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2377: 'T': a type name cannot follow another type", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
    // Type names in places that look like the refused ones. T after const is the first type and
    // not a second one, E::q has a qualifier that does name a scope, and "int T = 2;" inside f
    // declares a local variable that hides the typedef. The result of main is 1 - 1 + 1 - 1, which
    // is 0, as q has the value 1.
    const char* right = "typedef int T;\nconst T a = 1;\nenum class E { p, q };\nE e = E::q;\n"
                        "void f() { int T = 2; (void)T; }\nstruct S { T m; };\n"
                        "int main() { T x = a; f(); return x - 1 + (int)e - 1; }\n";
    int result = 0;
    std::string text = compile_messages_of("dcl.cpp", right, &result);
    EXPECT_GT(result, 0) << text;
}

// Special members and members defined outside their class: a member not in the
// class (its body passed over whole), a destructor named for another class,
// specifiers that only the declaration in the class may carry.
TEST(DeclarationFormMessages, SpecialMembersOutsideTheirClass)
{
    // The body of X::g has an inner pair of braces, so passing over it has to count nesting:
    // stopping at the first closing brace would leave the outer one behind and give a second
    // error. In the row outside the class T is not declared at all, and the name mismatch is still
    // the single message. Static has one number for a destructor, C2531, and another for a
    // constructor, C2533.
    const FormCase cases[] = {
        { "a member function the class does not have", "struct X { int a; };\nvoid X::g()\n{\n    int k = 1;\n"
          "    { k++; }\n}\nint main() { X x; return x.a; }\n", "dcl.cpp (2):error C2039: 'g' is not a member of 'X'",
          true },
        { "a destructor named for another class", "struct T { };\nstruct S {\n    ~T();\n};\nint main() { return 0; }\n",
          "dcl.cpp (3):error C2523: 'S': the destructor name does not match its class", true },
        { "the same outside the class", "struct U { ~U(); };\nU::~T() {}\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2523: 'U'", true },
        { "virtual on a destructor defined outside its class", "struct S { virtual ~S(); };\nvirtual S::~S() {}\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2723", true },
        { "static on a destructor defined outside its class", "struct S { ~S(); };\nstatic S::~S() {}\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2531", true },
        { "static on a constructor defined outside its class", "struct S { S(); };\nstatic S::S() {}\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2533", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
}

// Storage: a calling convention on an object and a typedef that names nothing
// (warnings), a constant that is known only at run time where one is needed.
TEST(DeclarationFormMessages, Storage)
{
    const FormCase cases[] = {
        { "a calling convention on an object", "int __stdcall v;\nint main() { return nope; }\n",
          "dcl.cpp (1):warning C4229: a calling convention cannot be given on an object", true },
        { "a typedef of a structure without a name", "typedef struct { int a; };\nint main() { return nope; }\n",
          "dcl.cpp (1):warning C4091: 'typedef': the struct", true },
        { "a typedef of a named structure without a name", "typedef struct N { int b; };\nint main() { return nope; }\n",
          "dcl.cpp (1):warning C4091: 'typedef': the struct 'N' declares nothing", true },
        { "a const object known at run time as an array bound", "int g() { return 3; }\nconst int M = g();\n"
          "int arr[M];\nint main() { return 0; }\n", "dcl.cpp (3):error C2057: a constant expression was expected",
          true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
    // Specifiers that are valid elsewhere: mutable belongs on a data member, explicit on a
    // constructor or conversion, and extern outside a member list. For an extern object it is the
    // initialiser that is refused, and this row is about function scope. These are all errors, so
    // no undeclared name is needed.
    const FormCase specifiers[] = {
        { "a mutable member function", "struct S {\n    mutable int f();\n};\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2071: 'f': this specifier or initialiser is not allowed here", true },
        { "explicit on a member that is no constructor", "struct S {\n    explicit int g();\n};\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2071: 'g'", true },
        { "extern on a data member", "struct S {\n    extern int m;\n};\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2071: 'm'", true },
        { "mutable outside a class", "mutable int mm;\nint main() { return 0; }\n",
          "dcl.cpp (1):error C2246: 'mm'", true },
        { "an extern object initialised in a function", "int main()\n{\n    extern int z = 3;\n    return 0;\n}\n",
          "dcl.cpp (3):error C2205: 'z': an extern object cannot be initialised in a function", true },
    };
    check_cases(specifiers, sizeof specifiers / sizeof specifiers[0]);
    int result = 0;
    std::string text = compile_messages_of("dcl.c", "int g(void) { return 3; }\nconst int M = g();\n"
                                                    "int main(void) { return M; }\n", &result);
    EXPECT_NE(text.find("dcl.c (2):error C2057"), std::string::npos) << text;
    // Valid neighbours of the refused forms, gathered in one C++ source: calling conventions on a
    // function pointer, a typedef and a function, a const object set at run time, a typedef that
    // names its structure, a mutable data member, explicit on a constructor and a conversion, and
    // an extern object defined later at file scope. The undeclared name in main makes the compile
    // fail, so that a stray warning would be seen.
    text = compile_messages_of("dcl.cpp", "int (__stdcall *fp)(int);\ntypedef int (__cdecl *PF)(int);\n"
                                          "int __cdecl f(int x) { return x; }\nint g() { return 3; }\n"
                                          "const int M = g();\ntypedef struct { int c; } Named;\n"
                                          "struct S { mutable int m; explicit S(int v) : m(v) {}\n"
                                          "    explicit operator int() const { return m; } };\n"
                                          "extern int ext;\nint ext = 1;\n"
                                          "int main() { return nope + M; }\n");
    EXPECT_EQ(text.find("warning"), std::string::npos) << text;
    // The one error is nope. A second would mean that one of the valid declarations was refused,
    // and none would mean that no text came back for the warning check.
    EXPECT_EQ(error_count(text), 1) << text;
}

// Member function declarators: what '=' may give, virtual in a union, a destructor's parameters.
TEST(DeclarationFormMessages, MemberFunctionDeclarators)
{
    // What follows '=' has to be exactly 0, and the function has to be virtual: f() = 0 without
    // virtual and virtual f() = 1 break one condition each and have separate numbers. A deleted
    // function with a body is reported under C2280, the number used for calls of deleted functions
    // in an earlier test.
    const FormCase cases[] = {
        { "a destructor with a parameter", "struct S {\n    ~S(int);\n};\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2524: 'S': a destructor takes no parameters", true },
        { "= 0 on a function that is not virtual", "struct S {\n    void f() = 0;\n};\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2253: 'f': only a virtual function can be pure", true },
        { "= 1 on a virtual function", "struct S {\n    virtual void f() = 1;\n};\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2258: 'f': a pure function needs '= 0'", true },
        { "virtual in a union", "union U {\n    virtual void f();\n    int a;\n};\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2571: 'f': 'f' cannot be virtual in a union", true },
        { "a deleted function with a body", "struct S {\n    void f() = delete {}\n};\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2280: 'f'", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
    // B declares f as pure without the word virtual, which is allowed because f overrides the
    // virtual A::f and so is virtual itself. C gives f a body, so an object of C can be made. The
    // union has a plain member function, which is not refused. In main f gives 1, set stores it,
    // and 1 - 1 is 0.
    const char* right = "struct A { virtual int f() = 0; virtual ~A() {} };\n"
                        "struct B : A { int f() = 0; };\nstruct C : B { int f() { return 1; } };\n"
                        "union V { int a; void set(int v) { a = v; } };\n"
                        "int main() { C c; V v; v.set(c.f()); return v.a - 1; }\n";
    int result = 0;
    std::string text = compile_messages_of("dcl.cpp", right, &result);
    EXPECT_GT(result, 0) << text;
}

// A function declared through a function typedef and declared again: the
// result and the parameters must stay the same.
TEST(DeclarationFormMessages, FunctionTypedefRedeclarations)
{
    const FormCase cases[] = {
        { "another result", "typedef int F(int);\nF g;\nlong g(int);\nint main() { return 0; }\n",
          "dcl.cpp (3):error C2440: 'return': cannot convert from 'long g(int)' to 'int'", true },
        { "other parameters", "typedef int F(int);\nF g;\nint g(long);\nint main() { return 0; }\n",
          "dcl.cpp (3):error C4029: 'g': the parameters differ from the declaration", true },
        { "more parameters", "typedef void F(int);\nF h;\nvoid h(int, int);\nint main() { return 0; }\n",
          "dcl.cpp (3):error C4029: 'h'", true },
        { "a pointer result for a plain one", "typedef char F(void);\nF k;\nchar* k(void);\nint main() { return 0; }\n",
          "dcl.cpp (3):error C2440: 'return'", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
    // Giving the parameter a name does not change the function's type, so this redeclaration
    // agrees with F.
    const char* same = "typedef int F(int);\nF g;\nint g(int a);\nint main() { return 0; }\n";
    int result = 0;
    std::string text = compile_messages_of("dcl.cpp", same, &result);
    EXPECT_GT(result, 0) << text;
    // In C a type without prototype fits any parameters.
    const char* c_unprototyped = "typedef int F();\nF g;\nint g(int a) { return a; }\nint main(void) { return g(0); }\n";
    text = compile_messages_of("dcl.c", c_unprototyped, &result);
    EXPECT_GT(result, 0) << text;
    // The allowance for C covers a type without a prototype. This F has one, and the result
    // changes from int to long, so the C compile must refuse it as the C++ one does.
    text = compile_messages_of("dcl.c", "typedef int F(int);\nF g;\nlong g(int);\nint main(void) { return 0; }\n",
                               &result);
    EXPECT_NE(text.find("dcl.c (3):error C2440"), std::string::npos) << text;
}

// A partial specialisation's pattern may bound an array only by a value parameter.
TEST(DeclarationFormMessages, ArrayBoundsOfTemplateParameters)
{
    // The number 2 in the message is the position in the specialisation's own parameter list,
    // where U and W come second; S itself takes a single parameter. Both a type and a template are
    // tried as the bound, since neither of them is a value.
    const FormCase cases[] = {
        { "a type parameter as the bound", "template <class T> struct S { };\n"
          "template <class T, class U> struct S<T[U]> { };\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2973: 'S': bad template argument 2 for 'U'", true },
        { "a template parameter as the bound", "template <class T> struct S { };\n"
          "template <class T, template <class> class W> struct S<T[W]> { };\nint main() { return 0; }\n",
          "dcl.cpp (2):error C2973: 'S': bad template argument 2 for 'W'", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
    // The valid form, where the bound N is an int. S<int[3]> matches the pattern with T as int and
    // N as 3, so n is 3 and main gives 0. The primary template would give n as 0; the compile is
    // expected to succeed, and the value is not run here.
    const char* right = "template <class T> struct S { enum { n = 0 }; };\n"
                        "template <class T, int N> struct S<T[N]> { enum { n = N }; };\n"
                        "int main() { return S<int[3]>::n - 3; }\n";
    int result = 0;
    std::string text = compile_messages_of("dcl.cpp", right, &result);
    EXPECT_GT(result, 0) << text;
}

// A class template specialised after an instance of it was made.
TEST(DeclarationFormMessages, SpecialisationsAfterInstances)
{
    const FormCase cases[] = {
        { "an object of the instance before", "template <class T> struct A { T x; };\nA<int> a;\n"
          "template <> struct A<int> { long y; };\nint main() { return 0; }\n",
          "dcl.cpp (3):error C2766: 'typedef struct A<int> A<int>'", true },
        { "a member of the instance used before", "template <class T> struct B { static int f() { return 1; } };\n"
          "int n = B<char>::f();\ntemplate <>\nstruct B<char> { };\nint main() { return n; }\n",
          "dcl.cpp (4):error C2766: 'typedef struct B<char> B<char>'", true },
        { "the lines after a specialisation whose head spans two lines", "template <class T> struct D { };\n"
          "template <>\nstruct D<char> {\n    int x;\n};\nint main() { return nope; }\n",
          "dcl.cpp (6):error C2065: 'nope'", true },
        { "a plain class defined twice keeps its own message", "struct C { int x; };\nstruct C { int y; };\n"
          "int main() { return 0; }\n", "dcl.cpp (2):error C2371: 'C'", true },
    };
    check_cases(cases, sizeof cases / sizeof cases[0]);
    // The order that is allowed: the specialisation comes before anything uses A<int>. In the
    // second source the primary template is just declared when it is specialised and gets its body
    // later; A<int> must keep z from the specialisation, while A<char> takes x from the primary
    // template.
    const char* right[] = {
        "template <class T> struct A { T x; };\ntemplate <> struct A<int> { long y; };\n"
        "int main() { A<int> a; a.y = 0; return (int)a.y; }\n",
        "template <class T> struct A;\ntemplate <> struct A<int> { int z; };\ntemplate <class T> struct A { T x; };\n"
        "int main() { A<int> a; a.z = 0; A<char> b; b.x = 0; return a.z + b.x; }\n",
    };
    for (const char* source : right) {
        int result = 0;
        std::string text = compile_messages_of("dcl.cpp", source, &result);
        EXPECT_GT(result, 0) << source << "\n" << text;
    }
}
