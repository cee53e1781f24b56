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
static const int test_cpu = ZK_CPU_X64;
#else
static const int test_cpu = ZK_CPU_X32;
#endif

namespace {

struct Front {
    CompileContext* ctx;
    explicit Front(const std::string& src)
    {
        ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
        std::string text = src;
        ByteBuffer begin_ir = { 0, 0, 0 };
        ZK_compile_begin(ctx, NULL, &text[0], (int)text.size(), &begin_ir, "expr.c", ZK_MODE_FRONT_ONLY, test_cpu,
                         0, ZK_BASE_DEFAULT);
        free(begin_ir.data);
        ByteBuffer ir = { 0, 0, 0 };
        ZK_compile_source(ctx, &text[0], (int)text.size(), &ir, 1, NULL, NULL);
    }
    ~Front()
    {
        free(ctx->message_text);
        ctx->message_text = NULL;
        ZK_compile_end(ctx, ZK_END_FREE);
        free(ctx);
    }
    std::string messages() const
    {
        return ctx->message_text ? std::string(ctx->message_text, (size_t)ctx->message_length) : std::string();
    }
};

struct Case {
    const char* what;
    const char* source;
    const char* expected;   // a part of the messages: file line, kind, number, text and arguments
    const char* absent;     // a part that must not be there, or ""
};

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
        { "floating operand of %", "int main() {\n double d = 1.5;\n int i = 3;\n return i % d;\n}\n",
          "(4):error C2297", "" },
    };
    for (const Case& c : cases) {
        Front f(c.source);
        SCOPED_TRACE(c.what);
        if (*c.expected)
            EXPECT_NE(f.messages().find(c.expected), std::string::npos) << f.messages();
        if (*c.absent)
            EXPECT_EQ(f.messages().find(c.absent), std::string::npos) << f.messages();
    }
}

TEST(ExprFront, CastsConditionalsAndLiteralsCompileWithoutMessages)
{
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
