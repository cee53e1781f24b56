// Messages of overloaded calls, default arguments and user operators through
// the whole front end: a call that no overload takes, an ambiguous call naming
// both candidates, overloads that differ only in their result, a const object
// calling a member that only a plain object may call, broken default
// arguments, class operands that no operator function takes; and valid
// overloads and operators giving none.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "compile_messages.h"
#include "zkcompile.h"

// Every source is compiled under the one name that the expected texts start with. The whole output
// comes back as one string, in which the tests search, so the order of messages is not checked; an
// empty string means that none were given.
static std::string compile_messages(const char* source)
{
    return compile_messages_of("ovl.cpp", source);
}

TEST(OverloadMessages, ReportedAtTheirLines)
{
    // Several cases turn on a copy constructor that takes a plain reference. A class holding or
    // deriving from such a P can itself be copied only from a plain object, so copying a const one
    // fails, and the message names P rather than the outer class.
    struct Case {
        const char* what;
        const char* source;
        // Three places suit the ambiguous call, which needs its own line and the lines of both
        // candidates: f(1) converts int to long or to double, and neither conversion is better.
        // Places left out are null and are skipped by the loop.
        const char* messages[3];
    } cases[] = {
        { "no overload takes a pointer",
          "int f(int a) { return a; }\nint f(double d) { return 2; }\nint main()\n{\n    int x;\n"
          "    return f(&x);\n}\n",
          { "ovl.cpp (6):error C2665: 'f(int *" } },
        { "an ambiguous call names both candidates",
          "int f(long a) { return 1; }\nint f(double d) { return 2; }\nint main()\n{\n    return f(1);\n}\n",
          { "ovl.cpp (5):error C2668", "ovl.cpp (1)", "ovl.cpp (2)" } },
        { "a reference to an array beside a pointer to its element is ambiguous",
          "int f(int (&a)[3]) { return 1; }\nint f(int* p) { return 2; }\nint main()\n{\n    int a3[3];\n"
          "    return f(a3);\n}\n",
          { "ovl.cpp (6):error C2668", "ovl.cpp (1)", "ovl.cpp (2)" } },
        { "no reference to an array of another bound, nor a pointer to one, takes the array",
          "int f(int (&a)[4]) { return 1; }\nint f(int (*p)[3]) { return 2; }\nint main()\n{\n    int a3[3];\n"
          "    return f(a3);\n}\n",
          { "ovl.cpp (6):error C2665" } },
        { "too many arguments for every overload",
          "int g(int a) { return a; }\nint g(int a, int b) { return b; }\nint main()\n{\n"
          "    return g(1, 2, 3);\n}\n",
          { "ovl.cpp (5):error C2665" } },
        { "an ambiguous constructor",
          "struct T { T(long a) {} T(double d) {} };\nint main()\n{\n    T t(1);\n    return 0;\n}\n",
          { "ovl.cpp (4):error C2668" } },
        { "a const object and a member for plain objects only",
          "struct T { T() {} int g(int a) { return a; } int g(double d) { return 2; } };\n"
          "int main()\n{\n    const T t;\n    return t.g(1);\n}\n",
          { "ovl.cpp (5):error C2665" } },
        { "overloads that differ only in their result",
          "int f();\nlong f();\nint main() { return 0; }\n", { "ovl.cpp (2):error C2371" } },
        { "a default argument without a value",
          "int f(int a = ) { return a; }\nint main() { return f(); }\n", { "ovl.cpp (1):error C2059: syntax error near '='" } },
        { "-- on a bool, prefix and postfix",
          "int main()\n{\n    bool b = true;\n    b--;\n    return --b;\n}\n",
          { "ovl.cpp (4):error C2171: '--': not allowed on an operand of type 'bool",
            "ovl.cpp (5):error C2171: '--'" } },
        { "a class operand without an operator function",
          "struct V { int x; };\nint main()\n{\n    V a, b;\n    a.x = b.x = 1;\n    return (a + b).x;\n}\n",
          { "ovl.cpp (6):error" } },
        { "an operator function whose operands do not fit",
          "struct V { int x; V operator+(const V& o) const { return o; } };\n"
          "int main()\n{\n    V a;\n    a.x = 1;\n    return (a + \"s\").x;\n}\n",
          { "ovl.cpp (6):error" } },
        { "the keyword operator without an operator",
          "struct V { int x; int operator; };\nint main() { return 0; }\n", { "ovl.cpp (1):error" } },
        { "placement new with an argument that is no address",
          "struct T { int v; };\nint main()\n{\n    int k = 4;\n    T* t = new (k) T;\n    return t != 0;\n}\n",
          { "ovl.cpp (5):error C2061: 'operator new'" } },
        { "an operator name without a parameter list",
          "int operator+;\nint main() { return 0; }\n", { "ovl.cpp (1):error C2059" } },
        { "an explicit constructor never converts an argument",
          "struct E { int v; explicit E(int x) : v(x) {} };\nint f(E e) { return e.v; }\n"
          "int main()\n{\n    return f(3);\n}\n",
          { "ovl.cpp (5):error C2664" } },
        { "an operator defined outside a class that does not declare it",
          "struct V { int x; };\nint V::operator+(int k) { return x + k; }\nint main() { return 0; }\n",
          { "ovl.cpp (2):error C2039" } },
        { "a default argument that is missing for a later parameter",
          "int f(int a = 1, int b) { return a + b; }\nint main() { return f(); }\n", { "ovl.cpp (2):error C2660" } },
        { "nullptr for numbers and a number for nullptr's type",
          "int g(long v) { return 0; }\nint h(bool b) { return 0; }\nlong k() { return nullptr; }\n"
          "int main()\n{\n    long x = nullptr;\n    decltype(nullptr) m = 5;\n    return g(nullptr) + h(nullptr);\n}\n",
          { "ovl.cpp (6):error C2440", "ovl.cpp (7):error C2440", "ovl.cpp (8):error C2664: 'int g(long v)'" } },
        { "a const object whose member copies only from a plain one",
          "struct P { int v; P() : v(1) {} P(P& o) : v(o.v) {} };\nstruct H { P p; int k; };\n"
          "int main()\n{\n    const H h = H();\n    H copy(h);\n    return copy.k;\n}\n",
          { "ovl.cpp (6):error C2665: 'P(const struct P)': no overload takes these arguments" } },
        { "a const object whose base copies only from a plain one, passed by value",
          "struct P { int v; P() : v(1) {} P(P& o) : v(o.v) {} };\nstruct D : P { int k; };\n"
          "int take(D d) { return d.k; }\nint main()\n{\n    const D d = D();\n    return take(d);\n}\n",
          { "ovl.cpp (7):error C2665: 'P(const struct P)'" } },
        { "a const object of a class that copies only from a plain one, passed by value",
          "struct P { int v; P() : v(1) {} P(P& o) : v(o.v) {} };\nint take(P p) { return p.v; }\n"
          "int main()\n{\n    const P p;\n    return take(p);\n}\n",
          { "ovl.cpp (6):error C2665: 'P(const struct P)'" } },
        { "nullptr returned for a number, and bool given nullptr",
          "int h(bool b) { return 0; }\nlong k() { return nullptr; }\nint main() { return h(nullptr); }\n",
          { "ovl.cpp (2):error C2440: 'return'", "ovl.cpp (3):error C2664: 'int h(bool b)'" } },
    };
    for (const Case& c : cases) {
        // Compiled once for each case, before the inner loop, so that all expected texts are
        // sought in the same output.
        std::string text = compile_messages(c.source);
        for (const char* m : c.messages)
            if (m)
                EXPECT_NE(text.find(m), std::string::npos) << c.what << ":\n" << text;
    }
}

// More arguments than a call can take: reported, never written past the call's tables.
TEST(OverloadMessages, TooManyArgumentsReported)
{
    // Becomes "1, 1, 1" and so on with 300 values, well past the limit of 255.
    std::string args;
    for (int i = 0; i < 300; i++)
        args += i ? ", 1" : "1";
    // The two callees reach the limit differently. The overloads take one argument each, so the
    // call would be wrong anyway, yet the number of arguments has to be what is reported; the
    // variadic function accepts extra arguments, so the limit is the only reason to refuse.
    for (const char* callee : { "int f(int a) { return a; }\nint f(double d) { return 2; }\n",
                                "int f(int a, ...) { return a; }\n" }) {
        std::string source = std::string(callee) + "int main()\n{\n    return f(" + args + ");\n}\n";
        std::string text = compile_messages(source.c_str());
        // Only the number is required here; the line and the wording are checked in the test of
        // the exact limit.
        EXPECT_NE(text.find("error C1028"), std::string::npos) << callee << text;
    }
}

// Joins n items with commas, counting up from from: numbered(0, 3, "int p") gives "int p0, int p1,
// int p2", and with an empty prefix "0, 1, 2". The same helper thus writes parameter lists and
// matching argument lists. With n at 0 the result is empty.
static std::string numbered(int from, int n, const char* prefix)
{
    std::string s;
    // The comma goes before each item but the first, so none is left at the end, where it would be
    // a syntax error.
    for (int i = from; i < from + n; i++)
        s += std::string(i > from ? ", " : "") + prefix + std::to_string(i);
    return s;
}

// Lets a test demand a message exactly once, which find alone cannot tell. Hits may overlap, as
// the search moves on by one character.
static int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// At the limit of 255 arguments a call compiles; one more, written or taken from defaults, is one
// message 1028 at the call's line, never an internal error. In the 64-bit build `this` and a
// class result's pointer count too: 255 written arguments with one of them are refused at the line
// of the calling function's body, once.
TEST(OverloadMessages, CallsAtTheArgumentLimit)
{
#if defined(_WIN64)
    // With 255 written arguments the hidden one makes 256, so the member call and the call with a
    // class result expect a message in this build.
    const bool hidden_counts = true;
#else
    // Here hidden arguments are outside the count, so the same two calls are at the limit and must
    // compile without a message.
    const bool hidden_counts = false;
#endif
    struct Case {
        const char* what;
        // Owned text, since the long lists are put together at run time; a plain pointer would be
        // left pointing at a temporary.
        std::string source;
        // NULL stands for a call that has to compile without a single message.
        const char* message;
    } cases[] = {
        { "255 to a variadic function", "int f(int a, ...) { return a; }\nint main()\n{\n    return f(" +
          numbered(0, 255, "") + ");\n}\n", NULL },
        { "256 to a variadic function", "int f(int a, ...) { return a; }\nint main()\n{\n    return f(" +
          numbered(0, 256, "") + ");\n}\n",
          "ovl.cpp (4):error C1028: a call passes more arguments than the 255 that one call can take" },
        { "257 to a variadic function", "int f(int a, ...) { return a; }\nint main()\n{\n    return f(" +
          numbered(0, 257, "") + ");\n}\n", "ovl.cpp (4):error C1028" },
        { "256 parameters given 256", "int f(" + numbered(0, 256, "int p") + ") { return p0; }\nint main()\n{\n"
          "    return f(" + numbered(0, 256, "") + ");\n}\n", "ovl.cpp (4):error C1028" },
        { "255 given and a default", "int f(" + numbered(0, 255, "int p") + ", int last = 1) { return p0; }\n"
          "int main()\n{\n    return f(" + numbered(0, 255, "") + ");\n}\n", "ovl.cpp (4):error C1028" },
        { "255 to a member function", "struct S { int k; int f(" + numbered(0, 255, "int p") +
          ") { return k; } };\nint main()\n{\n    S s;\n    return s.f(" + numbered(0, 255, "") + ");\n}\n",
          hidden_counts ? "ovl.cpp (3):error C1028: a call passes more arguments than the 255" : NULL },
        { "255 to a function of a class result", "struct B { int a[8]; };\nB g(" + numbered(0, 255, "int p") +
          ") { B b; b.a[0] = p0; return b; }\nint main()\n{\n    return g(" + numbered(0, 255, "") + ").a[0];\n}\n",
          hidden_counts ? "ovl.cpp (4):error C1028" : NULL },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages(c.source.c_str());
        // Number 1112 may not appear in either kind of case. The output is cut to 400 characters
        // because a message can spell out hundreds of parameters.
        EXPECT_EQ(text.find("C1112"), std::string::npos) << c.what << ":\n" << text.substr(0, 400);
        // The valid cases end here; going on would hand a null pointer to find, which needs a real
        // string.
        if (!c.message) {
            EXPECT_EQ(text, "") << c.what;
            continue;
        }
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text.substr(0, 400);
        // Exactly one: a limit noticed at two stages of the compile would otherwise be reported
        // twice.
        EXPECT_EQ(occurrences(text, "C1028"), 1) << c.what << ":\n" << text.substr(0, 400);
    }
}

// Only the messages are compared. The values that the programs return show what is meant but are
// not checked here.
TEST(OverloadMessages, ValidOverloadsGiveNone)
{
    // Some of these are valid for a subtle reason. A char argument is promoted to int, which beats
    // the conversion to double, so f('c') is not ambiguous. The parentheses in c = (3, 4) keep the
    // comma from ending the parameter, and c is 4. A const on the parameter itself does not make
    // another function, so the declaration and the definition of f(char*) are one.
    const char* sources[] = {
        "int f(int a) { return 1; }\nint f(double d) { return 2; }\nint f(const char* s) { return 3; }\n"
        "int main() { return f(1) + f(2.0) + f(\"s\") + f('c'); }\n",
        "int f(int a, int b = 2, int c = (3, 4)) { return a + b + c; }\nint main() { return f(1) + f(1, 2); }\n",
        "struct T { T(int a) {} T(const char* s) {} int g() { return 1; } int g() const { return 2; } };\n"
        "int main() { T t(1); const T u(\"x\"); return t.g() + u.g(); }\n",
        "int f(char* const p);\nint f(char* p) { return *p; }\nint main() { char c = 0; return f(&c); }\n",
        "struct V { int x; V(int a) : x(a) {} V operator-() const { return V(-x); }\n"
        "  bool operator==(const V& o) const { return x == o.x; } };\n"
        "V operator+(V a, V b) { return V(a.x + b.x); }\n"
        "int main() { V a(1), b(2); return (a + b == V(3)) && !(-a == a) ? 0 : 1; }\n",
        "struct C { int v; C(int x) : v(x) {} operator int() const; void operator+=(int k); };\n"
        "C::operator int() const { return v; }\nvoid C::operator+=(int k) { v += k; }\n"
        "int main() { C c(1); c += 2; int i = c; return i == 3 ? 0 : 1; }\n",
    };
    for (const char* s : sources)
        EXPECT_EQ(compile_messages(s), "") << s;
}
