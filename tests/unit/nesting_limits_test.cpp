// Deeply nested sources compiled on a thread with a 1 MiB stack, the smallest
// that runs the compiler: past the nesting limits each ends with its message,
// never with a stack overflow; just inside them each compiles.
#include <windows.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "zkcompile.h"

struct CompileJob {
    std::string source;
    std::string messages;
    int length;
    const char* name = "nest.c";
};

static DWORD WINAPI compile_job(void* arg)
{
    CompileJob* job = (CompileJob*)arg;
    char* out = NULL;
    job->length = ZK_cppCompile(&out, job->source.c_str(), (int)job->source.size(), ZK_BUILD_CPU | ZK_CC_MODULE,
                                job->name, ZK_BASE_DEFAULT);
    job->messages = job->length <= 0 && out ? std::string(out) : std::string();
    free(out);
    return 0;
}

// Compiles on a thread of its own with a 1 MiB stack; false when the thread crashed.
static bool compile_small_stack(CompileJob* job)
{
    HANDLE t = CreateThread(NULL, 1 << 20, compile_job, job, STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
    if (!t)
        return false;
    WaitForSingleObject(t, INFINITE);
    DWORD code = 1;
    GetExitCodeThread(t, &code);
    CloseHandle(t);
    return code == 0;
}

// Lines of a compile's messages that report an error.
static int error_lines(const std::string& messages)
{
    int n = 0;
    for (const char* kind : {"):error C", "):preErr C"})
        for (size_t at = 0; (at = messages.find(kind, at)) != std::string::npos; at++)
            n++;
    return n;
}

static std::string times(const char* s, int n)
{
    std::string r;
    for (int i = 0; i < n; i++)
        r += s;
    return r;
}

// One construct nested n deep inside a function f.
static std::string nested(const std::string& kind, int n)
{
    std::string body;
    if (kind == "blocks")
        body = times("{", n) + "x++;" + times("}", n);
    else if (kind == "while")
        body = times("while (x < 0) ", n) + "x++;";
    else if (kind == "else if")
        body = "if (x) x++; " + times("else if (x == 2) x++; ", n);
    else if (kind == "?: third")
        body = "x = " + times("x ? 1 : ", n) + "0;";
    else if (kind == "?: second")
        body = "x = " + times("x ? ", n) + "1" + times(" : 0", n) + ";";
    else if (kind == "= chain")
        body = "int y; " + times("y = ", n) + "x; x = y;";
    else if (kind == "?: in parentheses")
        body = "x = " + times("(x ? ", n) + "1" + times(" : 0)", n) + ";";
    else if (kind == "parentheses")
        body = "x = " + times("(", n) + "1" + times(")", n) + ";";
    std::string src = "int f(int x) { " + body + " return x; }\n";
    if (kind == "#if ?:")
        src = "#if " + times("1 ? ", n) + "1" + times(" : 0", n) + "\n#endif\nint f(int x) { return x; }\n";
    return src + "int main() { return f(1); }\n";
}

TEST(NestingLimits, DeepSourcesEndWithAMessage)
{
    const struct {
        const char* kind;
        int inside;        // a depth that compiles
        int past;          // a depth far past the limit
        const char* says;
        int most;          // error lines at most: the limit's, and what ends the cut-off function
        const char* text;  // how the limit's message reads
    } cases[] = {
        {"blocks", 400, 6000, "C4182", 3, "C4182: statement nested too deeply (512 levels)"},
        {"while", 200, 2000, "C4182", 3, "C4182: statement nested too deeply (255 levels)"},
        {"else if", 200, 3000, "C4182", 3, "C4182: statement nested too deeply (255 levels)"},
        {"?: third", 100, 1500, "C1027", 1, "C1027"},
        {"?: second", 100, 1500, "C1027", 1, "C1027"},
        {"= chain", 100, 5000, "C1027", 1, "C1027"},
        {"parentheses", 100, 5000, "C1027", 1, "C1027"},
        {"?: in parentheses", 60, 1500, "C1027", 1, "C1027"},
        {"#if ?:", 100, 1500, "C1017", 1, "C1017"},
    };
    for (auto& c : cases) {
        CompileJob ok{nested(c.kind, c.inside), "", 0};
        ASSERT_TRUE(compile_small_stack(&ok)) << c.kind;
        // No nesting message and no error of the front end (the 32-bit build has no code generator).
        EXPECT_EQ(ok.messages.find(c.says), std::string::npos) << c.kind << " " << c.inside;
        EXPECT_EQ(ok.messages.find("error C2"), std::string::npos) << c.kind << ":\n" << ok.messages.substr(0, 400);
#if defined(_WIN64)
        EXPECT_GT(ok.length, 0) << c.kind << " " << c.inside << ":\n" << ok.messages.substr(0, 400);
#endif
        CompileJob deep{nested(c.kind, c.past), "", 0};
        ASSERT_TRUE(compile_small_stack(&deep)) << c.kind;
        EXPECT_LE(deep.length, 0) << c.kind << " " << c.past;
        EXPECT_NE(deep.messages.find(c.text), std::string::npos) << c.kind << ":\n" << deep.messages.substr(0, 400);
        // The limit is told once; the levels unwinding behind it add nothing.
        EXPECT_LE(error_lines(deep.messages), c.most) << c.kind << ":\n" << deep.messages.substr(0, 800);
    }
}

// Template instances that each ask for the next: a chain the source ends
// with a specialisation, and one without end. On the small stack the chain
// stops with message 1203 where the stack would run out, before the count limit.
TEST(NestingLimits, EndlessTemplateChainsEndWithAMessage)
{
    const struct {
        const char* kind;
        const char* primary;  // each level asks for the next
    } cases[] = {
        {"pointer member", "template <int N> struct D { D<N + 1>* next; int w; };\n"},
        {"enumerator", "template <int N> struct D { enum { v = D<N + 1>::v }; int w; };\n"},
        {"static constant", "template <int N> struct D { static const int v = D<N + 1>::v; int w; };\n"},
        {"base", "template <int N> struct D : D<N + 1> { int w; };\n"},
    };
    for (auto& c : cases) {
        std::string tmpl = c.primary;
        CompileJob ok{tmpl + "template <> struct D<20> { enum { v = 1 }; int w; };\nD<0> d;\nint main() { return 0; }\n",
                      "", 0};
        ok.name = "chain.cpp";
        ASSERT_TRUE(compile_small_stack(&ok)) << c.kind;
        EXPECT_EQ(ok.messages.find("C1203"), std::string::npos) << c.kind << ":\n" << ok.messages.substr(0, 400);
        CompileJob deep{tmpl + "D<0> d;\nint main() { return 0; }\n", "", 0};
        deep.name = "chain.cpp";
        ASSERT_TRUE(compile_small_stack(&deep)) << c.kind;
        EXPECT_LE(deep.length, 0) << c.kind;
        EXPECT_NE(deep.messages.find("C1203"), std::string::npos) << c.kind << ":\n" << deep.messages.substr(0, 400);
    }
    // A function template that calls the next instance of itself.
    CompileJob calls{"template <int N> int f() { return f<N + 1>(); }\nint main() { return f<0>(); }\n", "", 0};
    calls.name = "chain.cpp";
    ASSERT_TRUE(compile_small_stack(&calls));
    EXPECT_NE(calls.messages.find("C1203"), std::string::npos) << calls.messages.substr(0, 400);
}

// Class trees whose walk once took time exponential in their depth: a class
// that holds itself in a definition left open, and a valid tree of classes
// that each hold two of the class below (only the top one has a destructor).
TEST(NestingLimits, ClassTreesAreWalkedOnce)
{
    std::string tree = "struct S0 { int x; };\n";
    for (int i = 1; i <= 40; i++)
        tree += "struct S" + std::to_string(i) + " { struct S" + std::to_string(i - 1) + " a, b; };\n";
    tree += "struct Top { S40 s; ~Top() {} };\nint main() { Top t; S40 u; return sizeof t.s == sizeof u ? 0 : 1; }\n";
    const struct {
        const char* what;
        std::string source;
        bool compiles;
    } cases[] = {
        {"a class holding itself, left open",
         "struct Q { int n;\nstruct Q q = {1};\nstruct Q r = {1};\nstruct Q s = {1};\nint main() { return 0; }\n", false},
        {"two classes holding each other, left open",
         "struct A { int n;\nstruct B { struct A a1, a2;\nstruct A a3;\nstruct B b1, b2;\n", false},
        {"a tree of 40 levels", tree, true},
    };
    for (auto& c : cases) {
        CompileJob job{c.source, "", 0, "nest.cpp"};
        ASSERT_TRUE(compile_small_stack(&job)) << c.what;
#if defined(_WIN64)
        EXPECT_EQ(job.length > 0, c.compiles) << c.what << ":\n" << job.messages.substr(0, 400);
#endif
        if (!c.compiles)
            EXPECT_NE(job.messages.find("rror C"), std::string::npos) << c.what << ":\n" << job.messages.substr(0, 400);
    }
}
