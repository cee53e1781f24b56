// Messages of the expression compiler through the compile entry points, in
// both builds' front ends: operand checks (2440, 2664) with their details,
// uninitialised reads, unused symbols under the warning level, members,
// sizeof and static_assert, each at its line.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "zkcompile.h"

#if defined(_WIN64)
// The target follows the build of the test program itself: _WIN64 is predefined for 64-bit Windows
// builds, and any other build compiles its sources for ZK_CPU_X32.
static const int test_cpu = ZK_CPU_X64;
#else
static const int test_cpu = ZK_CPU_X32;
#endif

namespace {

// Compiles one source in its constructor and keeps the context alive, so that a test can read
// error_count and the messages afterwards. It owns ctx and releases it in the destructor; do not
// copy a Front, since the implicit copy would share ctx and both destructors would free it.
struct Front {
    CompileContext* ctx;
    explicit Front(const std::string& src)
    {
        // calloc hands ZK_compile_begin a context with all its fields zero, so message_text and
        // error_count start out as NULL and 0.
        ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
        // The entry points take a pointer to writable characters, so they get a copy and the
        // caller's string stays as it was. Both calls below work on this same copy.
        std::string text = src;
        // ZK_compile_begin has an output buffer of its own, apart from the one for the source.
        // These tests do not look at its content, so it is freed straight after the call; free
        // accepts NULL if nothing was written.
        ByteBuffer begin_ir = { 0, 0, 0 };
        // The name "expr.c" is part of the expected texts: the return value case looks for "see
        // expr.c (1)". Renaming it here breaks that case.
        ZK_compile_begin(ctx, NULL, &text[0], (int)text.size(), &begin_ir, "expr.c", ZK_MODE_FRONT_ONLY, test_cpu,
                         0, ZK_BASE_DEFAULT);
        free(begin_ir.data);
        ByteBuffer ir = { 0, 0, 0 };
        // No return value is looked at; the outcome is read from ctx, through error_count and
        // messages().
        ZK_compile_source(ctx, &text[0], (int)text.size(), &ir, 1, NULL, NULL);
    }
    ~Front()
    {
        // The text is released first and its pointer cleared, so that ZK_compile_end does not find
        // a pointer to a freed block in the context.
        free(ctx->message_text);
        ctx->message_text = NULL;
        ZK_compile_end(ctx, ZK_END_FREE);
        // The context itself comes last, because ZK_compile_end still works on it.
        free(ctx);
    }
    std::string messages() const
    {
        // The length comes from message_length, not from a terminator. A compilation without
        // messages gives an empty string, in which no expected part is found, and the result is a
        // copy that may outlive the Front.
        return ctx->message_text ? std::string(ctx->message_text, (size_t)ctx->message_length) : std::string();
    }
};

// One source with the text to look for in its messages. Both parts are plain substrings, so an
// expected part may stop early, as "(3):error C2070" does, when the wording does not matter. In
// some tables source is a fragment that the test completes with a common head or prelude.
struct Case {
    const char* what;
    const char* source;
    const char* expected;   // a part of the messages: file line, kind, number, text and arguments
    const char* absent;     // a part that must not be there, or ""
};

// Compiles one case's source and checks its expected and absent parts.
static void check_case(const Case& c, const std::string& source)
{
    Front f(source);
    SCOPED_TRACE(c.what);
    // An empty expected part means that no message is required. Searching for "" would succeed at
    // position 0 in any text and prove nothing.
    if (*c.expected)
        EXPECT_NE(f.messages().find(c.expected), std::string::npos) << f.messages();
    // Here the guard is needed for a correct result: find("") returns 0 and not npos, so a case
    // with nothing to exclude would fail.
    if (*c.absent)
        EXPECT_EQ(f.messages().find(c.absent), std::string::npos) << f.messages();
}

// Each expected part begins with the source line of the message in parentheses, counted by the \n
// in the string. In "int to pointer" the assignment p = 1 comes after two of them, hence (3).
// Adding a line to a source means changing this number too.
TEST(ExprFront, MessagesWithNumbersArgumentsAndLines)
{
    const Case cases[] = {
        { "int to pointer", "int main() {\n int* p;\n p = 1;\n return 0;\n}\n",
          "(3):error C2440: '=': cannot convert from 'int' to 'int *p'", "" },
        { "pointer to int", "int main() {\n int x;\n int* p = &x;\n x = p;\n return 0;\n}\n",
          "(4):error C2440: '=': cannot convert from 'int *p' to 'int x'", "" },
        { "argument 2 of a call", "void f(int a, int* b) {}\nint main() {\n f(1,\n 2);\n return 0;\n}\n",
          "(4):error C2664: 'void f(int a,int *b)': argument 2 cannot be converted from 'int' to 'int *b'", "" },
        { "read before a store", "int main() {\n int x;\n int y = x + 1;\n y = x;\n return y;\n}\n",
          "(3):error C4700: 'x': used before a value was stored", "(4):error C4700" },
        { "unused local at level 1", "#define ZKlev 2\nint main() {\n int quiet;\n return 0;\n}\n",
          "(3):error C4101: 'quiet': local variable never used", "" },
        { "no report at level 0", "int main() {\n int quiet;\n return 0;\n}\n", "", "C4101" },
        { "parameter needs level 4", "#define ZKlev 4\nint f(int unused) { return 1; }\nint main() { return f(0); }\n",
          "", "C4100" },
        { "parameter at level 4", "#define ZKlev 5\nint f(int unused) { return 1; }\nint main() { return f(0); }\n",
          "(2):error C4100: 'unused': parameter never used", "" },
        { "dot on a pointer", "struct S { int a; };\nint main() {\n struct S s;\n struct S* p = &s;\n return p.a;\n}\n",
          "(5):error C2228: 'a': the left side of '.' must be a struct, union or class", "" },
        { "arrow on an object", "struct S { int a; };\nint main() {\n struct S s;\n s.a = 1;\n return s->a;\n}\n",
          "(5):error C2227: 'a': the left side of '->' must point to a struct, union or class", "" },
        { "no such member", "struct S { int a; };\nint main() {\n struct S s;\n s.a = 1;\n return s.b;\n}\n",
          "(5):error C2039: 'b' is not a member of 'S'", "" },
        { "unnamed struct by its typedef",
          "typedef struct { int a; } P;\nint main() {\n P p;\n p = 1;\n return 0;\n}\n",
          "(4):error C2440: '=': cannot convert from 'int' to 'P p'", "unName" },
        { "member of an unnamed struct", "typedef struct { int a; } P;\nint main() {\n P p;\n return p.b;\n}\n",
          "(4):error C2039: 'b' is not a member of 'P'", "unName" },
        { "pointer to an unnamed struct",
          "typedef struct { int a; } P, *PP;\nint main() {\n PP q = 0;\n int *i = q;\n return 0;\n}\n",
          "(4):error C2440: '=': cannot convert from 'P *q' to 'int *i'", "unName" },
        { "unnamed struct of a block", "int main() {\n typedef struct { int a; } L;\n L l;\n l = 1;\n return 0;\n}\n",
          "(4):error C2440: '=': cannot convert from 'int' to 'L l'", "unName" },
        { "unnamed enum by its typedef",
          "typedef enum { RED, GREEN } Colour;\nint main() {\n Colour c = RED;\n int *i = c;\n return 0;\n}\n",
          "cannot convert from 'Colour c' to 'int *i'", "unName" },
        { "a tagged struct keeps its key",
          "struct T { int a; };\ntypedef struct T TT;\nint main() {\n TT t;\n t = 1;\n return 0;\n}\n",
          "(5):error C2440: '=': cannot convert from 'int' to 'struct T t'", "" },
        { "sizeof of an incomplete struct", "struct U;\nint main() {\n return (int)sizeof(struct U);\n}\n",
          "(3):error C2079: 'U' uses the undefined type struct 'U'", "" },
        { "a parameter of a function pointer type", "typedef void (*handler)(int);\nvoid set(handler h) { }\n"
          "int main() {\n int x = 1;\n set(&x);\n return 0;\n}\n",
          "(5):error C2664: 'void set(void(int) *h)': argument 1 cannot be converted from 'int *x' to 'void(int) *h'",
          "unName" },
        { "a call through a function pointer", "int main() {\n int (*fp)(int, int) = 0;\n return fp(1);\n}\n",
          "(3):error C2660: function does not take 1 arguments", "unName" },
        { "a return value of another type", "char *g(void) { return 1.5; }\nint main() {\n return 0;\n}\n",
          "(1):error C2440: 'return': cannot convert from 'double' to 'char *'\n        see expr.c (1): char *g()", "" },
        { "sizeof of a function", "int f(void) { return 1; }\nint main() {\n return (int)sizeof f;\n}\n",
          "(3):error C2070", "" },
        { "static_assert fails", "int main() {\n static_assert(1 == 2, \"one is not two\");\n return 0;\n}\n",
          "(2):error C2338: static assertion failed", "" },
        { "?: without :", "int main() {\n int c = 1;\n return c ? 1 ;\n}\n", "(3):error C2059", "" },
        { "division by a constant zero", "int main() {\n return 7 / 0;\n}\n", "(2):error C2124", "" },
        { "pointer += double", "int main() {\n int a[2], *p = a;\n double d = 1.5;\n p += d;\n return 0;\n}\n",
          "(4):error C2111", "" },
        { "pointer += pointer", "int main() {\n int a[2], *p = a, *q = a;\n p += q;\n return 0;\n}\n",
          "(3):error C2440: '+': cannot convert from 'int *q' to 'int *p'", "" },
        { "pointer |= int", "int main() {\n int a[2], *p = a;\n p |= 1;\n return 0;\n}\n",
          "(3):error C2440: '|': cannot convert from 'int' to 'int *p'", "" },
        { "void pointer += int", "int main() {\n int a[2];\n void* v = a;\n v += 1;\n return 0;\n}\n",
          "(4):error C2036: 'void *v'", "" },
        { "pointer -= int is fine", "int main() {\n int a[4], *p = a + 3;\n p -= 2;\n p += 'a' - 'a';\n"
          " return (int)(p - a) - 1;\n}\n", "", "error" },
        { "floating operand of %", "int main() {\n double d = 1.5;\n int i = 3;\n return i % d;\n}\n",
          "(4):error C2297", "" },
    };
    // Each case compiles in a Front of its own, so no message or symbol carries over to the next.
    for (const Case& c : cases)
        check_case(c, c.source);
}

// Stores into const objects, and pointer conversions that would lose a const of the
// object pointed to, in each place a value meets a target.
TEST(ExprFront, ConstTargetsAndConstPointeesAreReported)
{
    // The number depends on the operation: assignments and compound assignments to a const target
    // give C2166, ++ and -- give C2105, a conversion that loses const gives C2440, and an argument
    // that does so gives C2664. C2166 names the last identifier of the target, so p.x = 2 reports
    // 'x' and not 'p'. With a typedef, const applies to the whole type: const STR t is a const
    // pointer to writable characters, so t = b is refused, whereas CSTR s is a writable pointer to
    // const characters, so *s = 'x' is.
    const Case cases[] = {
        { "assignment to a const local", "int main() {\n const int c = 1;\n c = 2;\n return c;\n}\n",
          "(3):error C2166: 'c': a const object cannot be changed", "" },
        { "compound assignment", "int main() {\n const int c = 1;\n c += 2;\n return c;\n}\n",
          "(3):error C2166: 'c'", "" },
        { "prefix increment", "int main() {\n const int c = 1;\n ++c;\n return c;\n}\n",
          "(3):error C2105: '++' needs an lvalue", "" },
        { "postfix decrement", "int main() {\n const int c = 1;\n c--;\n return c;\n}\n",
          "(3):error C2105: '--' needs an lvalue", "" },
        { "store through a pointer to const", "int main() {\n char b[2];\n const char* s = b;\n *s = 'x';\n"
          " return 0;\n}\n", "(4):error C2166: 's'", "" },
        { "subscript of a pointer to const", "int f(const int* p) {\n p[1] = 3;\n return 0;\n}\n"
          "int main() { int a[2]; return f(a); }\n", "(2):error C2166: 'p'", "" },
        { "increment through a pointer to const", "int f(const int* p) {\n (*p)++;\n return 0;\n}\n"
          "int main() { int a[2]; return f(a); }\n", "(2):error C2105: '++'", "" },
        { "element of a const array", "int main() {\n const int a[2] = { 1, 2 };\n a[0] = 5;\n return 0;\n}\n",
          "(3):error C2166: 'a'", "" },
        { "member of a const object", "struct P { int x; };\nint main() {\n const struct P p = { 1 };\n"
          " p.x = 2;\n return 0;\n}\n", "(4):error C2166: 'x'", "" },
        { "member through a pointer to const", "struct P { int x; };\nint f(const struct P* p) {\n p->x = 2;\n"
          " return 0;\n}\nint main() { struct P q; return f(&q); }\n", "(3):error C2166: 'x'", "" },
        { "pointer member of an object through a pointer to const", "struct P { char* s; };\n"
          "int f(const struct P* p, char* b) {\n p->s = b;\n *p->s = 'x';\n return 0;\n}\n"
          "int main() { struct P q; char b[2]; return f(&q, b); }\n", "(3):error C2166: 's'", "(4):error" },
        { "const pointer typedef", "typedef char* STR;\nint main() {\n char b[2];\n const STR t = b;\n"
          " t = b;\n return 0;\n}\n", "(5):error C2166: 't'", "" },
        { "typedef of a pointer to const", "typedef const char* CSTR;\nint main() {\n char b[2];\n CSTR s = b;\n"
          " *s = 'x';\n return 0;\n}\n", "(5):error C2166: 's'", "" },
        { "const member", "struct P { const int x; int y; };\nint main() {\n struct P p = { 1, 2 };\n"
          " p.x = 2;\n return 0;\n}\n", "(4):error C2166: 'x'", "" },
        { "initialisation drops const", "int main() {\n const char* s = \"ab\";\n char* t = s;\n return *t;\n}\n",
          "(3):error C2440: '=': cannot convert from 'const char *s' to 'char *t'", "" },
        { "assignment drops const", "int main() {\n const char* s = \"ab\";\n char* t;\n t = s;\n return *t;\n}\n",
          "(4):error C2440: '=': cannot convert from 'const char *s' to 'char *t'", "" },
        { "argument drops const", "int f(char* p) { return *p; }\nint main() {\n const char* s = \"ab\";\n"
          " return f(s);\n}\n", "(4):error C2664: 'int f(char *p)': argument 1 cannot be converted from "
          "'const char *s' to 'char *p'", "" },
        { "return drops const", "char* f(const char* s) {\n return s;\n}\nint main() { return *f(\"a\"); }\n",
          "(2):error C2440: 'return': cannot convert from 'const char *s'", "" },
        { "void pointer drops const", "int main() {\n const int c = 1;\n void* v = &c;\n return v != 0;\n}\n",
          "(3):error C2440: '=': cannot convert from 'const int *c' to 'void *v'", "" },
        { "library argument drops const", "int main() {\n const char* s = \"ab\";\n free(s);\n return 0;\n}\n",
          "(3):error C2664: 'void free(void *block)': argument 1", "" },
        { "a second level keeps its const", "int main() {\n const char* a[1] = { \"x\" };\n char** p = a;\n"
          " return **p;\n}\n", "(3):error C2440", "" },
        { "a const pointer local", "int g;\nint main() {\n int* const p = &g;\n p = 0;\n return *p;\n}\n",
          "(4):error C2166: 'p'", "" },
        { "a const pointer parameter", "int f(char* const e) {\n e++;\n e += 1;\n return 0;\n}\n"
          "int main() { return f(0); }\n", "(3):error C2166: 'e'", "" },
        { "a const pointer to pointer", "int main() {\n char* b = 0;\n char** const pp = &b;\n pp = 0;\n"
          " return 0;\n}\n", "(4):error C2166: 'pp'", "" },
        { "a const level between two pointers", "int main() {\n char* b = 0;\n char* const* pp = &b;\n"
          " *pp = 0;\n return 0;\n}\n", "(4):error C2166", "" },
        { "a const pointer member", "struct S { char* const name; int* const v; };\nint k;\nint main() {\n"
          " struct S s = { \"n\", &k };\n *s.v = 1;\n s.v = 0;\n return 0;\n}\n", "(6):error C2166: 'v'", "(5):error" },
        { "an element of an array of const pointers", "int main() {\n char* const a[2] = { 0, 0 };\n a[0] = 0;\n"
          " return 0;\n}\n", "(3):error C2166: 'a'", "" },
        { "a global const scalar", "const int k = 3;\nint main() {\n k = 4;\n return k;\n}\n",
          "(3):error C2166: 'k'", "" },
        { "compound store into a global const scalar", "const double k = 3;\nint main() {\n k *= 2;\n"
          " return 0;\n}\n", "(3):error C2166: 'k'", "" },
        { "a static initialiser from a const array's element", "const int a[2][3];\nint* p = &a[1][2];\n"
          "int main() { return *p; }\n", "(2):error C2440: '=': cannot convert from", "" },
        { "a static local's initialiser from a const member", "struct S { int x[2]; };\nconst struct S s[2];\n"
          "int main() {\n static int* p = &s[1].x[1];\n return *p;\n}\n", "(4):error C2440", "" },
    };
    for (const Case& c : cases) {
        // The Front is declared inside the loop, so its context is released at the end of each row
        // and f.ctx is valid for the checks below.
        Front f(c.source);
        SCOPED_TRACE(c.what);
        // A matching text is not enough here: the compiler must also have counted an error.
        EXPECT_GT(f.ctx->error_count, 0u) << f.messages();
        EXPECT_NE(f.messages().find(c.expected), std::string::npos) << f.messages();
    }
}

// Const-correct code, the library's const parameters among it, compiles clean.
TEST(ExprFront, ConstCorrectCodeCompilesWithoutMessages)
{
    // The counterpart of the table above, with the allowed form of many refused cases. Adding
    // const is fine (s = p), and so is writing through a const pointer to writable characters
    // (*at, at[1], *fixed_target, **fixed_rows). The source has no #include, so the library
    // functions it calls are checked against declarations from outside it.
    Front f("struct P { int x; const char* name; };\n"
            "static int total(const int* v, int n) { int s = 0; for (int i = 0; i < n; i++) s += v[i]; return s; }\n"
            "static const char* pick(const char* a, const char* b) { return *a ? a : b; }\n"
            "static int by_value(const void* a, const void* b) { return *(const int*)a - *(const int*)b; }\n"
            "int main() {\n"
            " char buf[8] = \"abc\";\n"
            " char* p = buf;\n"
            " const char* s = p;\n"
            " const char* const fixed = buf;\n"
            " const void* cv = p;\n"
            " void* v = buf;\n"
            " const char** list = 0;\n"
            " char* const* rows = &p;\n"
            " int nums[3] = { 3, 1, 2 };\n"
            " const int* cn = nums;\n"
            " struct P q = { 1, \"q\" };\n"
            " const struct P* pq = &q;\n"
            " char* end = 0;\n"
            " typedef char* STR;\n"
            " const STR fixed_target = buf;\n"
            " *fixed_target = 'w';\n"
            " char* const at = buf;\n"
            " *at = 'v';\n"
            " at[1] = 'u';\n"
            " char* const* const fixed_rows = &p;\n"
            " **fixed_rows = 't';\n"
            " s = buf;\n"
            " s++;\n"
            " q.name = s;\n"
            " *p = 'x';\n"
            " **rows = 'y';\n"
            " cn = &nums[1];\n"
            " qsort(nums, 3, sizeof nums[0], by_value);\n"
            " memcpy(buf, s, 2);\n"
            " strtol(\"12\", &end, 10);\n"
            " strtol(\"12\", (char**)0, 10);\n"
            " free(malloc(4));\n"
            " return total(nums, 3) + total(cn, 1) + strlen(pick(s, fixed)) + pq->x + (cv != v) + (list == 0)\n"
            "        + strcmp(s, buf) + *end;\n"
            "}\n");
    // All the statements share one compilation, so a single wrong report fails the test; the
    // messages printed with the failure show which statement caused it.
    EXPECT_EQ(f.ctx->error_count, 0u) << f.messages();
}

// Functions that end in a call that never returns need no return after it.
TEST(ExprFront, CallsThatNeverReturnEndTheFunction)
{
    // In each source the path without a return ends in a call that does not come back, be it the
    // last statement, the default of a switch or an else branch. The last entry puts the attribute
    // on a prototype, and the definition after f does not repeat it, so the mark must already
    // count when f is compiled.
    const char* ending[] = {
        "int f(int x) { if (x > 0) return x; exit(3); }\n",
        "int f(int x) { if (x > 0) return x; abort(); }\n",
        "int f(int x) { if (x > 0) return x; _exit(2); }\n",
        "int f(int x) { if (x > 0) return x; longjmp(0, 1); }\n",
        "int f(int x) { switch (x) { case 1: return 1; default: exit(1); } }\n",
        "int f(int x) { if (x) return 1; else exit(1); }\n",
        "_Noreturn void die(int c) { exit(c); }\nint f(int x) { if (x > 0) return x; die(4); }\n",
        "__declspec(noreturn) void die(int c) { exit(c); }\nint f(int x) { if (x > 0) return x; die(4); }\n",
        "_declspec(noreturn) void die(int c);\nint f(int x) { if (x > 0) return x; die(4); }\n"
        "void die(int c) { exit(c); }\n",
    };
    for (const char* src : ending) {
        // main is added here so that each entry holds just the functions under test. std::string
        // is needed for the joining, since two character pointers cannot be added.
        Front f(std::string(src) + "int main() { return f(1); }\n");
        EXPECT_EQ(f.ctx->error_count, 0u) << src << f.messages();
    }
    // A call that may be skipped does not end the path.
    const char* falling[] = {
        "int f(int x) { if (x > 0) return x; x && (exit(1), 0); }\n",
        "int f(int x) { if (x > 0) return x; x ? exit(1) : (void)0; }\n",
        "int f(int x) { if (x > 0) return x; x || (abort(), 0); }\n",
    };
    for (const char* src : falling) {
        Front f(std::string(src) + "int main() { return f(1); }\n");
        // The search is for the common start of the two numbers, so either of them satisfies it.
        EXPECT_NE(f.messages().find("C471"), std::string::npos) << src << f.messages();  // 4715 or 4716
    }
}

// Operands that are never evaluated, and pointers that do not compare.
TEST(ExprFront, DeadOperandsAndDistinctPointers)
{
    // A division by zero is reported only if its operand can be evaluated: 0 && 7 / 0 is decided
    // by its left side and gives nothing, while 1 && 7 / 0 gives C2124. The same holds in #if,
    // where the message is C1017 instead. For ?: both positions are tried, the branch after the
    // colon and the one before it. The last case compares with a void pointer on either side,
    // which must be accepted for a pointer to pointer too.
    const Case cases[] = {
        { "dead right of &&", "int main() {\n int a = 0 && 7 / 0;\n return a;\n}\n", "", "C2124" },
        { "dead right of ||", "int main() {\n int a = 1 || 7 % 0;\n return a;\n}\n", "", "C2124" },
        { "dead branch of ?:", "int main() {\n int a = 1 ? 2 : 7 / 0;\n return a + (0 ? 1 / 0 : 1);\n}\n", "",
          "C2124" },
        { "#if with dead divisions", "#if 0 && (1 / 0)\n#endif\n#if 1 || (1 % 0)\n#endif\n#if 1 ? 2 : 1 / 0\n#endif\n"
          "int main() { return 0; }\n", "", "C1017" },
        { "#if with a live division", "#if 0 || 2 % 0\n#endif\nint main() { return 0; }\n",
          "(1):preErr C1017", "" },
        { "live division by zero", "int main() {\n int a = 1 && 7 / 0;\n return a;\n}\n", "(2):error C2124", "" },
        { "distinct pointer types", "int main() {\n unsigned short a = 1;\n short b = 2;\n"
          " unsigned short* pa = &a;\n return pa == &b;\n}\n",
          "(5):error C2440: '==': cannot convert from 'short *b' to 'unsigned short *pa'",
          "C2296" },
        { "pointer to pointer against void pointer", "int main() {\n int x = 1, *p = &x, **pp = &p;\n"
          " return (pp != (void*)0) + ((void*)0 == pp);\n}\n", "", "error" },
    };
    // check_case applies both parts, which matters here because most rows have only an absent one.
    for (const Case& c : cases)
        check_case(c, c.source);
}

// Arithmetic and logical operators on a structure or union object are refused with the
// operand's type; the same operators on its members and through a pointer to it are fine.
TEST(ExprFront, StructureOperandsOfArithmeticAreRefused)
{
    const char* head = "struct S { int a; };\nunion U { int i; float f; };\nint main() {\n struct S s = { 1 };\n"
                       " union U u;\n u.i = 2;\n";
    // The number tells the kind of operator: C2676 for ++ and --, C2171 for the other unary
    // operators, and C2440 for the addition. The last row uses the same kinds of operator on int
    // members and on a pointer, where no error may appear.
    const Case cases[] = {
        { "postfix increment", "s++;\n", "(7):error C2676: '++': no such operator is defined for 'struct S s'",
          "" },
        { "postfix decrement", "s--;\n", "(7):error C2676: '--'", "" },
        { "prefix increment", "++s;\n", "(7):error C2676: '++'", "" },
        { "prefix decrement of a union", "--u;\n", "(7):error C2676: '--': no such operator is defined for "
          "'union U u'", "" },
        { "negation", "return -s;\n", "(7):error C2171: '-': not allowed on an operand of type 'struct S s'", "" },
        { "unary plus", "s = +s;\n", "(7):error C2171: '+'", "" },
        { "logical not", "return !s;\n", "(7):error C2171: '!'", "" },
        { "complement of a union", "return ~u;\n", "(7):error C2171: '~'", "" },
        { "addition", "return s + 1;\n", "(7):error C2440", "" },
        { "members and pointers", "struct S* p = &s;\n s.a++;\n --p->a;\n p++;\n return -s.a + !p + ~u.i + "
          "+p->a;\n", "", "error" },
    };
    // The fragment is placed inside main and closed with a return, so a row may leave out its own.
    // The space before it adds no line and keeps the count at 7.
    for (const Case& c : cases)
        check_case(c, std::string(head) + " " + c.source + " return 0;\n}\n");
}

// A function pointer given a function of another type is warning 1905 in C; the same
// function types, old-style lists and top-level consts of parameters give nothing.
TEST(ExprFront, FunctionPointersOfAnotherTypeWarn)
{
    const char* prelude = "static int one(int x) { return x; }\nstatic double twice(double x) { return 2 * x; }\n"
                          "static int two(int a, int b) { return a + b; }\nstatic int fixed(const int x) { return x; }\n"
                          "static int text(const char* s) { return *s; }\n";
    // A mismatch is looked for as "warning C2440" with "error" absent, so the same number as a
    // refused conversion must come with the milder kind. A const on what a parameter points to
    // makes another type (char* against const char*), a const on the parameter itself does not,
    // and an empty parameter list accepts two. A function's name and its address with & count as
    // the same.
    const Case cases[] = {
        { "another result and parameter", "int main() {\n int (*p)(int) = twice;\n return p != 0;\n}\n",
          "(7):warning C2440", "error" },
        { "another parameter count", "int main() {\n int (*p)(int);\n p = two;\n return p != 0;\n}\n",
          "(8):warning C2440", "error" },
        { "pointer to pointer", "int main() {\n int (*q)(int, int) = two;\n int (*p)(int);\n p = q;\n"
          " return p != 0;\n}\n", "(9):warning C2440", "error" },
        { "a pointee const differs", "int main() {\n int (*p)(char*) = text;\n return p != 0;\n}\n",
          "(7):warning C2440", "error" },
        { "the same type", "int main() {\n int (*p)(int) = one;\n int (*q)(int) = &one;\n p = q;\n"
          " int (*r)(const char*) = text;\n return p(1) + q(1) + r(\"a\");\n}\n", "", "C2440" },
        { "a top-level const", "int main() {\n int (*p)(int) = fixed;\n return p(2);\n}\n", "", "C2440" },
        { "an old-style list", "int main() {\n int (*p)() = two;\n return p != 0;\n}\n", "", "C2440" },
    };
    // This loop does the work of check_case itself, because it also needs the context for the
    // error count.
    for (const Case& c : cases) {
        Front f(std::string(prelude) + c.source);
        SCOPED_TRACE(c.what);
        if (*c.expected)
            EXPECT_NE(f.messages().find(c.expected), std::string::npos) << f.messages();
        if (*c.absent)
            EXPECT_EQ(f.messages().find(c.absent), std::string::npos) << f.messages();
        // Checked for the warned rows as well: a warning adds to the messages but must leave
        // error_count at 0.
        EXPECT_EQ(f.ctx->error_count, 0u) << f.messages();
    }
}

// The program is compiled but not run, so the values are not checked, just that each form is
// accepted.
TEST(ExprFront, CastsConditionalsAndLiteralsCompileWithoutMessages)
{
    // By the rules of C with a 32-bit int, (unsigned char)300 is 300 - 256 = 44. In c ? -1 : 0u
    // the branches meet as unsigned, so w gets 4294967295 and not -1. sizeof(int[3]) is 12, and
    // "abc"[1] is 'b'. The compound literal is assigned as a whole structure, and the braces
    // around its values must not be taken for a block.
    Front f("struct P { int x, y; };\n"
            "int sum(struct P* p) { return p->x + p->y; }\n"
            "int main() {\n"
            " int c = 1;\n"
            " unsigned char u = (unsigned char)300;\n"
            " long long w = c ? -1 : 0u;\n"
            " struct P q;\n"
            " q = (struct P){1, 2};\n"
            " return sum(&q) + u + (int)w + (int)sizeof(int[3]) + \"abc\"[1];\n"
            "}\n");
    EXPECT_EQ(f.ctx->error_count, 0u) << f.messages();
}

} // namespace
