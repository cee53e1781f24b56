// Message arguments as whole compiles report them: every name, file name and
// token shows as text one line can hold, at the line the source gives.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <direct.h>
#include <io.h>

#include "zkcompile.h"

namespace {

#if defined(_WIN64)
const int test_cpu = ZK_CPU_X64;
#else
const int test_cpu = ZK_CPU_X32;
#endif

// The messages of a front-end compile of one source.
std::string compile_messages(const std::string& src, const char* file)
{
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    std::string text = src;
    text.push_back(0);
    ByteBuffer begin_ir = { 0, 0, 0 };
    ZK_compile_begin(ctx, NULL, &text[0], (int)src.size(), &begin_ir, file, ZK_MODE_FRONT_ONLY, test_cpu, 0,
                     ZK_BASE_DEFAULT);
    free(begin_ir.data);
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_source(ctx, &text[0], (int)src.size(), &ir, 1, NULL, NULL);
    free(ir.data);
    std::string m = ctx->message_text ? std::string(ctx->message_text, (size_t)ctx->message_length) : "";
    free(ctx->message_text);
    ctx->message_text = NULL;
    ZK_compile_end(ctx, ZK_END_FREE);
    free(ctx);
    return m;
}

// True when a message line holds a byte no line should: a control byte other
// than the line end itself.
bool has_control_byte(const std::string& m)
{
    for (unsigned char c : m)
        if (c < ' ' && c != '\r' && c != '\n')
            return true;
    return false;
}

std::string repeated(char c, int n) { return std::string((size_t)n, c); }

TEST(MessageArguments, RenderAsTextOneLineHolds)
{
    // Sources named by their full path, so that an include beside them is found.
    char dir[1024];
    ASSERT_TRUE(_getcwd(dir, sizeof dir));
    std::string inc = std::string(dir) + "/inc.c";
    FILE* f = fopen("msg blank.h", "wb");
    ASSERT_TRUE(f);
    fputs("int first = 1;\nint first = 2;\n", f);
    fclose(f);
    const std::string cut_q = "'" + repeated('q', 200) + "...'", cut_p = repeated('p', 200) + "...";
    struct Case {
        std::string src;
        const char* file;
        const char* shown;     // a piece of the messages
        const char* not_shown; // a piece that must not be there, or NULL
    } cases[] = {
        // File names keep their blanks, missing or found.
        { "#include \"no such file.h\"\n", inc.c_str(), "'no such file.h'", NULL },
        { "#include \"msg blank.h\"\n", inc.c_str(), "msg blank.h (2):", NULL },
        // Long names are cut with "..." in the line; one longer than the name hash holds is refused.
        { "int main() { return " + repeated('q', 5000) + "; }\n", "long.c", cut_q.c_str(), NULL },
        { "int f(int " + repeated('p', 5000) + ", int " + repeated('p', 5000) + ");\n", "long.c", cut_p.c_str(),
          NULL },
        { "int f(int " + repeated('p', 32768) + ");\n", "long.c", "C1111", "zeroName" },
        // An incomplete struct is named, without a note about a place it was never declared.
        { "struct CI;\nint main() { return sizeof(struct CI); }\n", "ci.c", "undefined type struct 'CI'", "zka.h" },
        { "int main() { return sizeof(struct DI); }\n", "ci.c", "'DI' uses the undefined type struct 'DI'", "''" },
        { "int main() { return sizeof(union UI); }\n", "ci.c", "undefined type union 'UI'", "zka.h" },
        // A string token shows as written, escapes kept.
        { "int main() { int x = 5 \"%d\\n\"; return 0; }\n", "str.c", "'\"%d\\n\"'", NULL },
        { "int main() { int x = 5 \"a\\tb\\x01\\\"\"; return 0; }\n", "str.c", "'\"a\\tb\\x01\\\"\"'", NULL },
        { "int main() { int x = 5 L\"w\\n\"; return 0; }\n", "str.c", "'L\"w\\n\"'", NULL },
        // #line 0 makes the next line line 0.
        { "#define ZKline\n#line 0\nint main() { return y; }\n", "line.c", "line.c (0):", "(-1)" },
        { "#line 0\nint main() { return y; }\n", "line.c", "line.c (0):", "(-1)" },
        // Function-pointer types, operands left without a type, a struct without a name.
        { "typedef int (*FP)(int);\nint main() { FP p = 3.5; return 0; }\n", "fp.c", "'double'", "unName" },
        { "int main() { int a; a = undeclared_x + 1; return a.b; }\n", "type.c", "undeclared_x", "''" },
        { "int main() { int a = undeclared_y; int *p = &a; p = undeclared_y * 2; return 0; }\n", "type.c",
          "undeclared_y", "''" },
        { "int main() { return sizeof(struct ); }\n", "anon.c", "struct '<anonymous>'", "''" },
        { "int main() { int *p = 0; p = p->zz % 3; return 0; }\n", "type.c", "type '<unknown type> *p'", "' *" },
    };
    for (const Case& c : cases) {
        std::string m = compile_messages(c.src, c.file);
        std::string head = c.src.substr(0, 60);
        EXPECT_NE(std::string::npos, m.find(c.shown)) << head << "\n" << m;
        if (c.not_shown)
            EXPECT_EQ(std::string::npos, m.find(c.not_shown)) << head << "\n" << m;
        EXPECT_FALSE(has_control_byte(m)) << head << "\n" << m;
        EXPECT_LT(m.size(), 20000u) << head;
    }
    remove("msg blank.h");
}

// The printed lines end in one CR LF each, as the stored message text does.
TEST(MessageArguments, PrintedLinesEndInOneLineEnd)
{
    fflush(stdout);
    int saved = _dup(1);
    ASSERT_GE(saved, 0);
    ASSERT_TRUE(freopen("msg_printed.txt", "w", stdout));
    std::string stored = compile_messages("int main() { return y; }\n", "printed.c");
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    FILE* f = fopen("msg_printed.txt", "rb");
    ASSERT_TRUE(f);
    std::string printed;
    for (int c; (c = fgetc(f)) != EOF;)
        printed.push_back((char)c);
    fclose(f);
    remove("msg_printed.txt");
    size_t at = stored.find("C2065");
    ASSERT_NE(std::string::npos, at);
    size_t from = stored.rfind('\n', at) + 1;
    std::string line = stored.substr(from, stored.find('\n', at) + 1 - from);
    EXPECT_NE(std::string::npos, printed.find(line)) << printed;
    EXPECT_EQ(std::string::npos, printed.find("\r\r")) << printed;
}

}  // namespace
