// Messages of bad templates through the whole front end: each source gives its
// numbered message at its line, and a failed instantiation never passes in silence.
#include <gtest/gtest.h>
#include <chrono>
#include <string>

#include "compile_messages.h"

// Compiles one source under the fixed file name "tpl.cpp" and returns the text of its messages.
// The name is part of the expected strings, as in "tpl.cpp (2):error C2976", so changing it here
// breaks the expectations that spell it out. A compile that has nothing to report is expected to
// return an empty text.
static std::string compile_messages(const std::string& source)
{
    // The optional third argument, through which a caller can receive the compile's result, is
    // left out: the tests that use this helper judge by the text alone.
    return compile_messages_of("tpl.cpp", source.c_str());
}

// Counts how often `what` occurs in `text`. It is a plain text search, so counting "error" also
// counts the word inside a message's wording: "error C2059: syntax error near ')'" counts as two.
// Tests that expect exactly one "error" therefore rely on messages whose wording doesn't repeat
// the word.
static int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search resumes one character behind the last hit, not behind its end, so overlapping
    // hits count too: "aa" is found twice in "aaa". The words counted in these tests can't overlap
    // themselves, so for them the result is the ordinary count.
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        n++;
    return n;
}

// "template <class T0, class T1, ...>" with n parameters.
static std::string param_list(int n)
{
    // The numbered names keep the parameters distinct, since a repeated name would itself be
    // reported. param_list(3) gives "template <class T0, class T1, class T2>", all on one line, so
    // a long list doesn't shift the line numbers that a case expects.
    std::string s = "template <";
    // The separator goes in front of each parameter but the first, so no comma is left over at the
    // end. With n = 0 the result is "template <>", which opens a full specialisation and is no
    // empty parameter list.
    for (int i = 0; i < n; i++)
        s += (i ? ", class T" : "class T") + std::to_string(i);
    return s + ">";
}

// "<int, int, ...>" with n arguments.
static std::string int_args(int n)
{
    // int_args(2) gives "<int, int>" and int_args(0) gives "<>". The count is independent of
    // param_list, which lets a case pass fewer arguments than the template declares.
    std::string s = "<";
    for (int i = 0; i < n; i++)
        s += i ? ", int" : "int";
    return s + ">";
}

// "<T0*, T1*, ...>" with n arguments.
static std::string pointer_args(int n)
{
    // The names T0, T1 and so on are those that param_list declares, so this list must stand
    // behind a param_list of at least the same n; otherwise it would name undeclared parameters.
    // pointer_args(2) gives "<T0*, T1*>".
    std::string s = "<";
    for (int i = 0; i < n; i++)
        s += (i ? ", T" : "T") + std::to_string(i) + "*";
    return s + ">";
}

// Table of faulty sources, each with one fragment that must occur in the messages. Further
// messages beside the expected one don't fail a case here; the tests below that count "error" are
// the ones that forbid them.
TEST(TemplateMessages, ReportedAtTheirLines)
{
    // `source` is a std::string because some cases are put together at run time from the list
    // helpers. The sizes sit just past a limit: 256 parameters where 255 are allowed, 129
    // arguments or 130 parameters where 128 are. The 129 arguments are also one fewer than W's 130
    // parameters, yet C2977 is expected, the number for too many, and not C2976 for too few: the
    // capacity has to be reported ahead of the missing argument.
    struct Case {
        // Describes the case and is printed on failure; it plays no part in the comparison.
        const char* what;
        std::string source;
        // A fragment, not the whole message. Where it stops behind the number, the wording may
        // change freely; where it goes on, as in "'A': parameter 1", the name and the position are
        // checked as well.
        const char* message;
    } cases[] = {
        { "a parameter list over the byte limit", param_list(256) + "\nstruct Big {};\nint main() { return 0; }\n",
          "tpl.cpp (1):error C3859: a template parameter list may hold at most 255 parameters" },
        { "an argument list over the capacity",
          param_list(130) + " struct W { int v; };\nW" + int_args(129) + " w;\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2977" },
        { "a member defined outside a class of more than 128 parameters",
          param_list(130) + " struct M { int f(); };\n" + param_list(130) +
              "\nint M<T0, T1>::f() { return 0; }\nint main() { return 0; }\n",
          "tpl.cpp (2):error C3859: a template parameter list may hold at most 128 parameters" },
        { "too few arguments",
          "template <class A, class B> struct P { A a; B b; };\nP<int> p;\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2976" },
        { "too many arguments", "template <class A> struct Q { A a; };\nQ<int, char> q;\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2977" },
        { "a value where a type is wanted", "template <class A> struct R { A a; };\nR<3> r;\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2974" },
        { "a value argument that is no constant",
          "template <int N> struct V { int a[N]; };\nint n = 3;\nV<n> v;\nint main() { return 0; }\n",
          "tpl.cpp (3):error C2663" },
        { "a parameter named twice", "template <class A, class A> struct D { };\nint main() { return 0; }\n",
          "tpl.cpp (1):error C2573: 'A': parameter 1" },
        { "an object of a class template only declared",
          "template <class A> struct U;\nint main()\n{\n    U<int>* p = 0;\n    U<int> u;\n    return p != 0;\n}\n",
          "tpl.cpp (5):error C2079" },
        { "a class template defined twice",
          "template <class A> struct Z { };\ntemplate <class A> struct Z { };\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2953" },
        // A file included twice: every copy once stayed as an overload, and each call weighed them all.
        { "a function template defined twice word for word",
          "template <class T> T id(T v) { return v; }\ntemplate <class T> T id(T v) { return v; }\n"
          "int main() { return id(0); }\n",
          "tpl.cpp (2):error C2953" },
        { "a function template that is never defined",
          "template <class T> T g(T);\nint main()\n{\n    return g(1);\n}\n",
          "tpl.cpp (4):error C2516: 'g': the template cannot be instantiated" },
        { "a class template whose pack is not its last parameter",
          "template <class... A, class B> struct P { };\nint main() { return 0; }\n",
          "tpl.cpp (1):error C3525: the pack must be the last parameter" },
        { "a parameter list that declares nothing", "int main() { return 0; }\ntemplate <class T>\n",
          "tpl.cpp (2):error C2059" },
        { "a default given again",
          "template <class A = int> struct G;\ntemplate <class A = int> struct G { A a; };\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2573: 'G': parameter 1 has a default argument already" },
        { "a parameter of another kind in a redeclaration",
          "template <class A> struct K;\ntemplate <int A> struct K { };\nint main() { return 0; }\n",
          "tpl.cpp (2):error C3855" },
        { "two partial specialisations that match alike",
          "template <class A, class B> struct P2 { };\ntemplate <class T> struct P2<T, int> { };\n"
          "template <class T> struct P2<int, T> { };\nP2<int, int> x;\nint main() { return 0; }\n",
          "tpl.cpp (4):error C2752" },
        { "a partial specialisation of an undeclared name",
          "template <class T> struct None<T*> { };\nint main() { return 0; }\n",
          "tpl.cpp (1):error C2065: 'None' is not declared" },
        { "a partial specialisation of a name that is no class template",
          "int Plain;\ntemplate <class T> struct Plain<T*> { };\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2903: 'Plain': this is not a template" },
        { "a partial specialisation of more than 128 parameters",
          param_list(130) + " struct W3 { };\n" + param_list(130) + " struct W3" + pointer_args(130) +
              " { };\nint main() { return 0; }\n",
          "tpl.cpp (2):error C3859: a template parameter list may hold at most 128 parameters" },
        { "a fault inside the chosen partial specialisation",
          "template <class T> struct H { };\ntemplate <class T>\nstruct H<T*> { T v; undeclared w; };\n"
          "H<int> fine;\nint main()\n{\n    H<int*> h;\n    return 0;\n}\n",
          "tpl.cpp (3):error" },
        { "a function template that does not fit the call",
          "template <class T> T first(T* p) { return *p; }\nint main() { return first(3); }\n",
          "tpl.cpp (2):error C2244" },
        { "a member template defined outside its class with more parameters",
          "struct S { int k; template <class T> T f(T); };\ntemplate <class T, class U> T S::f(T x) { return x; }\n"
          "int main() { S s; return s.f<int>(1); }\n",
          "tpl.cpp (2):error C2977" },
        { "a member template of a class template defined with more parameters",
          "template <class A> struct B { A a; template <class U> U g(U); };\n"
          "template <class A> template <class U, class V> U B<A>::g(U u) { return u; }\n"
          "int main()\n{\n    B<int> b;\n    return b.g<int>(1);\n}\n",
          "tpl.cpp (2):error C2977" },
        { "a second parameter list of no class template's member",
          "template <class T> template <class U> U g(U u) { return u; }\nint main() { return 0; }\n",
          "tpl.cpp (1):error C2059" },
        { "a member template that does not fit the call",
          "struct S { template <class T> T first(T* p) { return *p; } };\nint main()\n{\n    S s;\n"
          "    return s.first(3);\n}\n",
          "tpl.cpp (5):error C2244" },
        { "an enumerator of a function body where a type is wanted",
          "template <class T> struct Box { T item; };\nint main()\n{\n    enum Color { red, green };\n"
          "    Box<Color>* p = 0;\n    Box<red> b;\n    return p != 0;\n}\n",
          "tpl.cpp (6):error C2974: 'Box': bad template argument 1 for 'T'" },
        { "a constructor template that does not fit the arguments",
          "struct R { int v; template <class T> R(T* p) : v((int)*p) {} };\nint main()\n{\n    R r(2.5);\n"
          "    return r.v;\n}\n",
          "tpl.cpp (4):error C2244" },
        { "a variadic chain that no overload ends",
          "template <class T, class... R> int s(T v, R... r) { return v + s(r...); }\nint main() { return s(1, 2); }\n",
          "tpl.cpp (1):error C2244" },
        { "a call that neither the function nor the template of its name takes",
          "int f(int* p) { return 0; }\ntemplate <class T> int f(T* a, T* b) { return 1; }\n"
          "int main() { return f(1); }\n",
          "tpl.cpp (3):error C2244" },
        { "a variadic template whose instances grow without end",
          "template <class... T> int grow(T... a) { return grow(a..., 1); }\nint main() { return grow(); }\n",
          "tpl.cpp (1):error" },
        { "too many arguments for a class template only declared, shown with its class key",
          "template <class A> struct L;\nL<int, int>* p;\nint main() { return 0; }\n",
          "see tpl.cpp (1): template struct L" },
        { "sizeof... of what is no pack",
          "int x = sizeof...(int);\nint main() { return 0; }\n", "tpl.cpp (1):error" },
        { "the body of the chosen one of two templates, not passed over for the other",
          "template <class T> T pick(T a, T b) { return a.nope + b; }\ntemplate <class T> T pick(T* a, T b) { return *a; }\n"
          "int main() { int x = 3; return pick(x, 4); }\n",
          "tpl.cpp (1):error C2228" },
        { "a T* parameter for an int argument",
          "template <class T> int deref(T* p) { return *p; }\nint main() { int x = 3; return deref(x); }\n",
          "tpl.cpp (2):error C2244" },
        { "enable_if that no template of the name passes",
          "template <bool B, class T = void> struct en {};\ntemplate <class T> struct en<true, T> { typedef T type; };\n"
          "template <class T> typename en<sizeof(T) == 3, int>::type k(T) { return 1; }\n"
          "template <class T> typename en<sizeof(T) == 5, int>::type k(T) { return 2; }\n"
          "int main() { return k(1); }\n",
          "tpl.cpp (5):error C2244" },
    };
    // A failed expectation doesn't stop the loop, so one run shows all the cases that fail. The
    // compiles follow one another in the same process.
    for (const Case& c : cases) {
        std::string text = compile_messages(c.source);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

// A class argument is shown as written: its class's own flags (a destructor, a virtual table, a
// zero-size array, final) never read as storage words or qualifiers of the argument.
TEST(TemplateMessages, ArgumentTypesShownAsWritten)
{
    struct Case {
        const char* what;
        const char* source;
        // The fragment holds the argument's exact spelling, so a word too many or too few inside
        // the angle brackets fails the case: "Owner<const struct F>" must keep the const that was
        // written and must not mention final.
        const char* message;
    } cases[] = {
        { "a class with a virtual destructor",
          "struct B { virtual ~B() {} };\nstruct D : B { int v; };\ntemplate <class T> struct Owner { T* p; };\n"
          "int main() { Owner<D> o;\n int x = o; return x; }\n",
          "tpl.cpp (5):error C2440: '=': cannot convert from 'struct Owner<struct D> o' to 'int x'" },
        { "a class ending in a zero-size array",
          "struct Z { int n; int a[0]; };\ntemplate <class T> struct Owner { T* p; };\n"
          "int main() { Owner<Z> o;\n int x = o; return x; }\n",
          "tpl.cpp (4):error C2440: '=': cannot convert from 'struct Owner<struct Z> o' to 'int x'" },
        { "a final class written const",
          "struct F final { int v; };\ntemplate <class T> struct Owner { T* p; };\n"
          "int main() { Owner<const F> o;\n int x = o; return x; }\n",
          "tpl.cpp (4):error C2440: '=': cannot convert from 'struct Owner<const struct F> o' to 'int x'" },
        { "a class written volatile keeps the word",
          "struct Z { int n; int a[0]; };\ntemplate <class T> struct Owner { T* p; };\n"
          "int main() { Owner<volatile Z> o;\n int x = o; return x; }\n",
          "cannot convert from 'struct Owner<volatile struct Z> o'" },
        { "a class in a namespace named in a body",
          "namespace ns { struct W { virtual ~W() {} }; }\ntemplate <class T> struct Owner { T* p; };\n"
          "int main() { Owner<ns::W> o;\n int x = o; return x; }\n",
          "cannot convert from 'struct Owner<struct ns::W> o'" },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages(c.source);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
        // None of the sources contains "extern" or "inline", so either word in the text could only
        // come from the way the type is printed. The whole text is searched, not just the expected
        // message.
        EXPECT_EQ(text.find("extern"), std::string::npos) << c.what << ":\n" << text;
        EXPECT_EQ(text.find("_inline"), std::string::npos) << c.what << ":\n" << text;
    }
}

// A parameter that is an lvalue reference (to no const, or to const volatile) deduces nothing
// from an rvalue; the call is refused at its line. Lvalues, string literals and const
// references are taken.
TEST(TemplateMessages, LvalueReferenceParameterTakesNoRvalue)
{
    const char* head = "template <class T> int r(T& a) { return 1; }\n"
                       "template <class T> int v(volatile T& a) { return 2; }\n"
                       "template <class T> int cv(const volatile T& a) { return 3; }\n"
                       "template <class T> int c(const T& a) { return 4; }\n"
                       "template <class... T> int all(T&... a) { return 5; }\n"
                       "struct S { int k; };\nint val() { return 1; }\n";
    // The pairs to compare are v(&x), refused because the address is a mere value, and v(p), taken
    // because the variable p holding that address is an lvalue. Likewise cv(2) is refused while
    // c(3) is taken: a const reference binds to a temporary, a const volatile one does not. In
    // all(x, 2) the first argument fits, and the constant alone is enough to refuse the call.
    struct Case {
        const char* what;
        const char* body;
        const char* message;  // empty: compiled without a message
    } cases[] = {
        { "the address of a volatile object for volatile T&", "volatile int x = 1;\n    return v(&x);",
          "tpl.cpp (11):error C2244: 'template function v': no matching template" },
        { "a sum for volatile T&", "int x = 1;\n    return v(x + 1);", "tpl.cpp (11):error C2244: 'template function v'" },
        { "a constant for T&", "return r(3);", "tpl.cpp (10):error C2244: 'template function r'" },
        { "the address of an object for T&", "int x = 1;\n    return r(&x);", "tpl.cpp (11):error C2244" },
        { "a call's value for T&", "return r(val());", "tpl.cpp (10):error C2244" },
        { "a class object made in place for T&", "return r(S());", "tpl.cpp (10):error C2244" },
        { "a cast to an rvalue reference for T&", "int x = 1;\n    return r(static_cast<int&&>(x));",
          "tpl.cpp (11):error C2244" },
        { "a constant for const volatile T&", "return cv(2);", "tpl.cpp (10):error C2244: 'template function cv'" },
        { "a constant among a pack of T&...", "int x = 1;\n    return all(x, 2);", "tpl.cpp (11):error C2244" },
        { "lvalues, a literal and const references",
          "volatile int x = 1;\n    volatile int* p = &x;\n    int y = 2, a[2] = {};\n    S s;\n"
          "    return v(p) + v(x) + r(y) + r(a[1]) + r(s) + r(\"text\") + cv(y) + c(3) + c(&y) + all(y, s);",
          "" },
    };
    for (const Case& c : cases) {
        // The std::string conversion is needed because `head` and the literal behind it are both
        // plain character pointers, which can't be added. The four spaces stand only before the
        // body's first line; later lines bring their own.
        std::string source = std::string(head) + "int main()\n{\n    " + c.body + "\n}\n";
        std::string text = compile_messages(source);
        // With an empty fragment, find would succeed at position 0 whatever the compiler said, so
        // the accepted case needs its own check. It asks only that the word "error" be absent; a
        // warning would still pass.
        if (*c.message)
            EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
        else
            EXPECT_EQ(text.find("error"), std::string::npos) << c.what << ":\n" << text;
    }
}

// `typename` and the other declaration keywords where they may not stand: each
// message at its line, the declaration read on without the keyword, and never an
// internal error.
TEST(TemplateMessages, TypenameAndKeywordsOutOfPlace)
{
    // The faults cover file scope, a parameter list, a function body and a loop's condition,
    // because a keyword can turn up in each of these places. The two cases of "typename Box x"
    // differ only in whether the file declares a template, and both must give C2899.
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    } cases[] = {
        { "typename before a plain name outside a template",
          "struct Box { typedef int type; };\ntypename Box x;\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2899" },
        { "typename before a plain name in a file with templates",
          "template <class T> struct W { T v; };\nstruct Box { };\ntypename Box x;\nint main() { return 0; }\n",
          "tpl.cpp (3):error C2899" },
        { "typename as a whole parameter", "int f(typename);\nint main() { return 0; }\n",
          "tpl.cpp (1):error C2059: syntax error near ')'" },
        { "typename before a keyword", "int main()\n{\n    typename int x = 0;\n    return x;\n}\n",
          "tpl.cpp (3):error C2059: syntax error near 'int'" },
        { "an enum in a loop's condition", "int main()\n{\n    int i;\n    for (i = 0; enum i < 10; i++)\n        ;\n"
          "    return 0;\n}\n", "tpl.cpp (4):error C2143" },
        { "a type as a loop's condition", "int main()\n{\n    for (; int;)\n        ;\n    return 0;\n}\n",
          "tpl.cpp (3):error C2208: a declaration declares nothing" },
        { "friend outside a class", "friend int f();\nint main() { return 0; }\n", "tpl.cpp (1):error C2255" },
        { "a scoped enum without a name", "enum class { a, b };\nint main() { return 0; }\n", "tpl.cpp (1):error C3430" },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages(c.source);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
        // This is checked apart from the expected message, because a case could give the right
        // message first and still run into the internal error afterwards.
        EXPECT_EQ(text.find("C1112"), std::string::npos) << c.what << ":\n" << text;
    }
    // The keyword dropped, what follows is compiled: main is still found.
    std::string text = compile_messages("friend int f();\nint main() { return 0; }\n");
    // The table only shows that the message on friend is there; this count shows that nothing
    // follows it. Had the rest of the line or main been lost with the keyword, a second error
    // would be expected.
    EXPECT_EQ(count_of(text, "error"), 1) << text;
}

// Template declarations that the language refuses: each gives its message at
// its line, naming what it names, once.
TEST(TemplateMessages, DeclarationsRefused)
{
    // These sources hold one fault each, and several go on to use what was refused. f(1, 2, 3)
    // calls the template whose third parameter lacks a default, and w.v reads the object whose
    // type said const twice. Such uses must not add messages of their own.
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    } cases[] = {
        { "a default in a partial specialisation's list",
          "template <class T> struct X { };\ntemplate <class T = int> struct X<T*> { };\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2756: 'X'" },
        { "a parameter named again on a later line",
          "template <class T,\n          class T> struct D { };\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2573: 'T': parameter 1" },
        { "a parameter without a default behind one with a default",
          "template <class T = int, class U> struct E { };\nint main() { return 0; }\n",
          "tpl.cpp (1):error C2548: 'E': parameter 2 needs a default argument" },
        { "the same in an alias template",
          "template <class T = int, class U> using Pair = T;\nint main() { return 0; }\n",
          "tpl.cpp (1):error C2548: 'Pair': parameter 2" },
        { "a const function template that is no member",
          "template <class T> int f(T a) const { return a; }\nint main() { return 0; }\n",
          "tpl.cpp (1):error C2270: 'f'" },
        { "an explicit instantiation of a keyword", "template class int;\nint main() { return 0; }\n",
          "tpl.cpp (1):error C2332: 'int'" },
        { "an alias template declared twice",
          "template <class T> using V = T*;\ntemplate <class T> using V = T*;\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2386: 'V' is already declared" },
        { "an explicit instantiation of a class that is no template",
          "struct Plain { };\ntemplate class Plain;\nint main() { return 0; }\n", "tpl.cpp (2):error C2913: 'Plain'" },
        { "template<> before no name", "template <> ;\nint main() { return 0; }\n",
          "tpl.cpp (1):error C2988: 'template'" },
        { "a virtual member function template",
          "struct S {\n    template <class T> virtual void f(T);\n};\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2898: 'f'" },
        { "explicit on a member function template that is no constructor",
          "struct S {\n    template <class T> explicit int f(T);\n};\nint main() { return 0; }\n",
          "tpl.cpp (2):error C2071: 'f'" },
        { "explicit on a function template", "template <class T> explicit int f(T a) { return 0; }\nint main() { return 0; }\n",
          "tpl.cpp (1):error C2071: 'f'" },
        { "a member function template defined twice",
          "struct S { template <class T> int f(T); };\ntemplate <class T> int S::f(T a) { return 1; }\n"
          "template <class T> int S::f(T a) { return 2; }\nint main() { return 0; }\n",
          "tpl.cpp (3):error C2995" },
        { "a pack as a parameter's type without ...", "template <class... A> int f(A a) { return 0; }\nint main() { return 0; }\n",
          "tpl.cpp (1):error C3520: 'A'" },
        { "... after a parameter that is no pack", "template <class T> int f(T... a) { return 0; }\nint main() { return 0; }\n",
          "tpl.cpp (1):error C3543: 'T'" },
        { "a member defined outside with the parameters out of order",
          "template <class A, class B> struct M { int f(); };\ntemplate <class A, class B> int M<B, A>::f() { return 0; }\n"
          "int main() { return 0; }\n",
          "tpl.cpp (2):error C3860: 'M': the template parameter 'B' does not follow 'A'" },
        { "a pack alone in an argument list of a class body",
          "template <class T> struct W { };\ntemplate <class... A>\nstruct Y { W<A> w; };\nint main() { return 0; }\n",
          "tpl.cpp (3):error C3520: 'A'" },
        { "... behind a parameter that is no pack in an argument list",
          "template <class... T> struct V { };\ntemplate <class T> struct Z { V<T...> v; };\nint main() { return 0; }\n",
          "tpl.cpp (2):error C3543: 'T'" },
        { "a function template's parameter without a default behind one with a default",
          "template <class T> int f(T a, int b = 1, int c) { return a; }\nint main() { return f(1, 2, 3); }\n",
          "tpl.cpp (1):error C2548: 'f': parameter 3 needs a default argument" },
        { "a pack used without ... by a member template",
          "struct S {\n    template <class... A> int f(A a) { return 0; }\n};\nint main() { return 0; }\n",
          "tpl.cpp (2):error C3520: 'A'" },
        { "const given twice in a template argument",
          "template <class T> struct W { T v; };\nint main()\n{\n    W<const const int> w = { 1 };\n    return w.v - 1;\n}\n",
          "tpl.cpp (4):error C4114: 'const'" },
        { "const given twice in a function template's parameter",
          "template <class T> int f(const const T a) { return 0; }\nint main() { return 0; }\n",
          "tpl.cpp (1):error C4114: 'const'" },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages(c.source);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
        // Exactly one "error" in the whole text: a fault reported again, or a later use that
        // stumbles over it, fails the case even when the expected message is present.
        EXPECT_EQ(count_of(text, "error"), 1) << c.what << ":\n" << text;
    }
    // What the language allows stays quiet: defaults given by an earlier declaration, an
    // explicit constructor template, and a const member function template.
    // Packs inside template-ids, patterns expanded around them and const volatile are no faults.
    std::string fine = compile_messages("template <class... A> struct Tup { };\ntemplate <class T> struct W { };\n"
                                        "template <class... A> struct Ws { Tup<W<A>...> t; Tup<A...> u; };\n"
                                        "template <class T, class... A> int g(T t, Tup<T, A...> u, const volatile T* p) { return 0; }\n"
                                        "template <class T, class... U> int d(T a = 1, U... u) { return 0; }\n"
                                        "template <class T> int h(T a, int b = 1, ...) { return b; }\n"
                                        "int main() { return 0; }\n");
    // Comparing with the empty text is stricter than looking for "error", as a warning fails it
    // too. The source holds the allowed neighbours of refused cases: `U... u` behind `T a = 1` and
    // `...` behind `int b = 1` need no default, while `int c` behind `int b = 1` does.
    EXPECT_EQ(fine, "");
    // G<> works only if the defaults of both declarations are joined: U = int comes from the first
    // and T = char from the second, giving G<char, int>. Taken alone, the second declaration would
    // have a parameter without a default behind one that has it. In main, k holds 2 from 2.5 and
    // g.t is one byte, so the expression is 2 - 2 + 1 - 1 = 0.
    std::string text = compile_messages("template <class T, class U = int> struct G;\n"
                                        "template <class T = char, class U> struct G { T t; U u; };\n"
                                        "struct K { int v; template <class T> explicit K(T t) : v((int)t) {}\n"
                                        "    template <class T> int get(T) const { return v; } };\n"
                                        "int main() { G<> g; K k(2.5); return k.get(1) - 2 + (int)sizeof g.t - 1; }\n");
    EXPECT_EQ(text, "");
}

// Two partial specialisations that match alike are reported once; the primary
// is made, so the uses of the instance go on without further messages, and a
// full specialisation of those arguments settles the choice.
TEST(TemplateMessages, AmbiguousPartialSpecialisationsReportOnce)
{
    // P<int, int> fits the first partial specialisation with T = int and the second with T = int,
    // and neither is more special than the other. The member names tell the classes apart: v
    // exists only in the primary, w only in the partial ones.
    const char* both = "template <class A, class B> struct P { int v; };\n"
                       "template <class T> struct P<T, int> { int w; };\n"
                       "template <class T> struct P<int, T> { int w; };\n";
    // The use of x.v compiles only if the instance was made from the primary. Had one of the
    // partial specialisations been taken after the report, v would be unknown and a second error
    // would appear.
    std::string text = compile_messages(std::string(both) +
                                        "P<int, int> x;\nint main() { x.v = 1; return x.v - 1; }\n");
    EXPECT_EQ(count_of(text, "error C2752"), 1) << text;
    // The count above shows that the ambiguity is reported once; this one shows that it is the
    // only error, so neither the object x nor its two uses in main add another.
    EXPECT_EQ(count_of(text, "error"), 1) << text;
    // The full specialisation has a member u of its own, so x.u shows that it was chosen over both
    // partial ones. P<char, int> checks that the partial ones still work: only P<T, int> fits it,
    // with T = char, and it supplies y.w.
    text = compile_messages(std::string(both) + "template <> struct P<int, int> { int u; };\n"
                                                "P<int, int> x;\nP<char, int> y;\n"
                                                "int main() { x.u = 1; y.w = 2; return x.u + y.w - 3; }\n");
    EXPECT_EQ(count_of(text, "error"), 0) << text;
}

// Instances that ask for deeper instances without end stop at the depth limit:
// one message, and the compile's later messages are reported as ever.
TEST(TemplateMessages, DepthLimitReportsOnceAndRestoresReporting)
{
    // Each Deep<N> names Deep<N + 1>, and no specialisation ends the chain, so Deep<0> leads to
    // Deep<1>, Deep<2> and on until the limit stops it. The undeclared name in main is a second
    // fault, placed behind the first on purpose.
    std::string text = compile_messages("template <int N> struct Deep { Deep<N + 1>* next; int v; };\n"
                                        "Deep<0> d;\n"
                                        "int main()\n{\n    return undeclared_name;\n}\n");
    // The limit is met many levels down; the levels above it must not repeat the message as they
    // are left.
    EXPECT_EQ(count_of(text, "error C1203"), 1) << text;
    EXPECT_NE(text.find("tpl.cpp (5):error C2065"), std::string::npos) << text;
}

// "W<W<...<int>...>>" nested `depth` deep.
static std::string nested_type(int depth)
{
    // Built from the inside out: depth 0 gives "int", 1 gives "W<int>" and 2 gives "W<W<int>>".
    // The closing brackets stand together without spaces, so the compiler also has to read a run
    // such as ">>" as separate ends of lists.
    std::string type = "int";
    for (int i = 0; i < depth; i++)
        type = "W<" + type + ">";
    return type;
}

// Argument lists nested more deeply than the limit give one message 1202 where
// they stand and end their declaration; the compile's later messages still come.
TEST(TemplateMessages, ArgumentNestingLimitReportsOnce)
{
    const char* head = "template <class T> struct W { T v; };\n";
    // The same nesting is tried in a statement, an object at file scope, a parameter, a class
    // member and a sizeof, since each has to recover by itself. `undeclared_name` stands behind
    // the nested type in each source, as the fault that must still be found.
    struct Case {
        const char* what;
        std::string source;
        int line;
    } cases[] = {
        { "a body statement 14 deep", "int main()\n{\n    " + nested_type(14) + " x;\n    return undeclared_name;\n}\n", 4 },
        { "a body statement 40 deep", "int main()\n{\n    " + nested_type(40) + " x;\n    return undeclared_name;\n}\n", 4 },
        { "an object at file scope", nested_type(40) + " g;\nint main() { return undeclared_name; }\n", 2 },
        { "a parameter at file scope", "int f(" + nested_type(30) + " a);\nint main() { return undeclared_name; }\n", 2 },
        { "a member of a class", "struct S { " + nested_type(20) + " m; };\nint main() { return undeclared_name; }\n", 2 },
        { "sizeof in a body, 200 deep",
          "int main()\n{\n    int j = 0;\n    int k = sizeof(" + nested_type(200) + ");\n    return undeclared_name;\n}\n", 5 },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages(head + c.source);
        EXPECT_EQ(count_of(text, "error C1202"), 1) << c.what << ":\n" << text;
        EXPECT_NE(text.find("tpl.cpp (" + std::to_string(c.line) + "):error C1202"), std::string::npos) << c.what << ":\n" << text;
        // Two errors in all, the refused nesting and the undeclared name. A third would mean that
        // the brackets left over, or the declaration that was given up, caused messages of their
        // own.
        EXPECT_EQ(count_of(text, "error"), 2) << c.what << ":\n" << text;
        EXPECT_NE(text.find("error C2065: 'undeclared_name'"), std::string::npos) << c.what << ":\n" << text;
    }
}

// The refusal costs no more at 200 levels than at 20 levels, give or take: the
// lists around the refused one are not read again level by level.
TEST(TemplateMessages, ArgumentNestingRefusalDoesNotGrowWithDepth)
{
    // Returns the shortest of three compile times in seconds for a body with one type nested
    // `depth` deep. The sources for two depths differ only in that type, so a difference in time
    // comes from the nesting.
    auto best_of = [](int depth) {
        std::string source = "template <class T> struct W { T v; };\nint main()\n{\n    " + nested_type(depth) +
                             " x;\n    return 0;\n}\n";
        // Larger than any real run, so the first measurement replaces it.
        double best = 1e30;
        // Other work on the machine can only make a run longer, so the shortest of several is the
        // steadiest figure to compare.
        for (int run = 0; run < 3; run++) {
            // A steady clock isn't moved by adjustments of the system time, so a duration can't
            // come out negative or jump.
            auto start = std::chrono::steady_clock::now();
            // The messages are dropped here; what they say at such depths is checked by the test
            // before this one.
            compile_messages(source);
            std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = took.count() < best ? took.count() : best;
        }
        return best;
    };
    double shallow = best_of(20), deep = best_of(200);
    // The bound is a ratio, so it holds on slow and fast machines alike. Ten times the depth may
    // cost about ten times as much if the text is read once, and 30 leaves room for noise; cost
    // growing with the square of the depth would tend towards 100. If 20 levels take 2 ms, 200
    // levels must take less than 60 ms.
    EXPECT_LT(deep, shallow * 30) << shallow << " s at 20 levels, " << deep << " s at 200";
}

// Good templates compile without a message.
TEST(TemplateMessages, GoodTemplatesCompileClean)
{
    // Covers a default value argument, a member function defined outside its class and a deduced
    // call. A<char> takes N = 2 from the default, so a.n() gives 2, id(1) gives 1, and the sum 2 +
    // 1 - 3 is 0.
    std::string text = compile_messages("template <class T, int N = 2> struct A { T v[N]; int n() const; };\n"
                                        "template <class T, int N> int A<T, N>::n() const { return N; }\n"
                                        "template <class T> T id(T v) { return v; }\n"
                                        "int main() { A<char> a; return a.n() + id(1) - 3; }\n");
    EXPECT_EQ(text, "");
}

// Each compile has templates of its own: a second compile in the process makes
// its instances again from its own declarations, and a third that declares the
// same name differently gets its own instance of that name.
TEST(TemplateMessages, InstancesOfTwoCompilesInOneProcess)
{
    // Cell<int> holds 4 and get() returns it, so twice gives 8. The source needs an instance of a
    // class, of its member and of a function template, so leftovers of any of these from an
    // earlier compile could disturb it.
    const char* first = "template <class T> struct Cell { T v; T get() const { return v; } };\n"
                        "template <class T> T twice(T v) { return v + v; }\n"
                        "int main() { Cell<int> c = { 4 }; return twice(c.get()) == 8 ? 0 : 1; }\n";
    // Cell has here a second parameter and an array member, so Cell<char, 3> is three bytes long.
    // A declaration of Cell kept from the compile before would clash with this one or refuse the
    // second argument.
    const char* other = "template <class T, int N> struct Cell { T v[N]; };\n"
                        "int main() { Cell<char, 3> c; return sizeof c == 3 ? 0 : 1; }\n";
    // The order matters: the repeated first source shows that instances are made anew, `other`
    // shows that the name can change its meaning, and the last shows that `other` left nothing
    // behind either.
    for (const char* source : { first, first, other, first }) {
        // Set to zero for each source, so that a value from the compile before can't satisfy the
        // check below.
        int result = 0;
        std::string text = compile_messages_of("tpl.cpp", source, &result);
        EXPECT_EQ(text, "") << source;
        // A silent compile isn't enough: a front end that gave up without a word would also leave
        // the text empty, so the result has to be positive as well.
        EXPECT_GT(result, 0) << source;
    }
}
