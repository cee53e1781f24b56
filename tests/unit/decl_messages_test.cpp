// Messages of bad declarations and initialisers through the whole front end
// (preprocessor included): each source gives its numbered message at its line.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "zkcompile.h"

static std::string compile_messages(const char* source)
{
    char* out = NULL;
    int n = ZK_cppCompile(&out, source, (int)strlen(source), ZK_BUILD_CPU | ZK_CC_MODULE, "decl.c",
                          ZK_BASE_DEFAULT);
    std::string text = n <= 0 && out ? std::string(out) : std::string();
    free(out);
    return text;
}

TEST(DeclarationMessages, ReportedAtTheirLines)
{
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    } cases[] = {
        { "too many initialisers", "int a[2] = {1, 2, 3};\nint main() { return 0; }\n", "decl.c (1):error C2078" },
        { "too many members", "struct S { int a; char b; };\nstruct S s = {1, 2, 3};\nint main() { return 0; }\n",
          "decl.c (2):error C2078" },
        { "string longer than its array", "char s[2] = \"abc\";\nint main() { return 0; }\n",
          "decl.c (1):error C2117" },
        { "a redefinition", "int x = 1;\nint x = 2;\nint main() { return 0; }\n", "decl.c (2):error C2086" },
        { "a local defined twice", "int main()\n{\n    int a;\n    int a;\n    return 0;\n}\n",
          "decl.c (4):error C2086" },
        { "an incomplete type", "struct S;\nstruct S s;\nint main() { return 0; }\n", "decl.c (2):error C2079" },
        { "a bit-field too wide", "struct B {\n    int x : 33;\n};\nint main() { return 0; }\n",
          "decl.c (2):error C2034" },
        { "a named zero-width bit-field", "struct B { int x : 0; };\nint main() { return 0; }\n",
          "decl.c (1):error C2149" },
        { "conflicting specifiers", "unsigned float f;\nint main() { return 0; }\n", "decl.c (1):error C2632" },
        { "another type", "int v;\nchar* v;\nint main() { return 0; }\n", "decl.c (2):error C2371" },
        { "a result that differs", "int f(void);\nlong f(void);\nint main() { return 0; }\n",
          "decl.c (2):error C2371" },
        { "a struct defined twice", "struct S { int a; };\nstruct S { int b; };\nint main() { return 0; }\n",
          "decl.c (2):error C2371" },
        { "a tenth bound", "int a[1][1][1][1][1][1][1][1][1][2];\nint main() { return 0; }\n",
          "decl.c (1):error C2177" },
        { "an array without size", "int main()\n{\n    int a[];\n    return 0;\n}\n", "decl.c (3):error C2133" },
        { "an index set twice", "int r[4] = {[1] = 1,\n [1] = 2};\nint main() { return 0; }\n",
          "decl.c (2):error C2023: '[1]'" },
        { "a member set twice", "struct P { int x; } p = {.x = 1, .x = 2};\nint main() { return 0; }\n",
          "decl.c (1):error C2025: 'x'" },
        { "no such member", "struct P { int x; } p = {.y = 1};\nint main() { return 0; }\n",
          "decl.c (1):error C2411: 'y'" },
        { "a parameter list not closed", "int (*f)(int;\nint main() { return 0; }\n", "decl.c (1):error C2143" },
        { "an array too large", "int m[0x7fffffff][16];\nint main() { return 0; }\n", "decl.c (1):error C2118" },
        { "sizeof at file scope", "int n;\nsizeof(int);\nint main() { return 0; }\n", "decl.c (2):error C2059" },
        { "an array declarator without its name", "int [1];\nint main() { return 0; }\n",
          "decl.c (1):error C2143: syntax error: '(' expected before '['" },
        { "a local array without its name", "int main()\n{\n    int [2];\n    return 0;\n}\n",
          "decl.c (3):error C2143" },
        { "a second declarator without its name", "int x, [3];\nint main() { return 0; }\n",
          "decl.c (1):error C2143" },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages(c.source);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

TEST(DeclarationMessages, ValidLayoutAndInitialisersGiveNone)
{
    const char* sources[] = {
        "#pragma pack(push, 1)\nstruct P { char a; int b; };\n#pragma pack(pop)\nstruct P p = {1, 2};\n",
        "struct _declspec(align(16)) A { char c; };\nstruct A a = {1};\n",
        "char exact[3] = \"abc\";\nchar shorter[8] = \"ab\";\nchar sized[] = \"abc\";\n",
        "int d[] = {[5] = 1, [2] = 3};\nstruct T { int x, y; } t = {.y = 1, .x = 2};\n",
        "struct B { int a : 3, b : 4; int : 0; char c : 2; } b = {1, 2, 3};\n",
        "int f(void) { int z = {{3}}; int w[] = {}; return z; }\n",
    };
    for (const char* src : sources) {
        std::string full = std::string(src) + "int main() { return 0; }\n";
        std::string text = compile_messages(full.c_str());
        EXPECT_EQ(std::string::npos, text.find(":error C2")) << src << "\n" << text;
    }
}

// <file> elements: a file that cannot be read, an empty file, a non-static array.
TEST(DeclarationMessages, EmbeddedFiles)
{
    FILE* f = fopen("decl_embed_empty.bin", "wb");
    ASSERT_NE(nullptr, f);
    fclose(f);
    f = fopen("decl_embed_four.bin", "wb");
    ASSERT_NE(nullptr, f);
    fputs("abcd", f);
    fclose(f);
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    } cases[] = {
        { "a missing file", "static char a[] = { <decl_embed_none.bin> };\nint main() { return 0; }\n",
          "decl.c (1):error C3007" },
        { "an empty file", "int n = 1;\nstatic char a[] = { <decl_embed_empty.bin> };\nint main() { return 0; }\n",
          "decl.c (2):error C1108" },
        // A later error makes the compile fail, so that its messages come back.
        { "a local array",
          "int main()\n{\n    char a[8] = { <decl_embed_four.bin> };\n    return a[0];\n}\nint later = missing;\n",
          "decl.c (3):warning C4701" },
        { "more bytes than the array holds", "static char a[2] = { <decl_embed_four.bin> };\nint main() { return 0; }\n",
          "decl.c (1):error C2078" },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages(c.source);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
    EXPECT_EQ(std::string::npos,
              compile_messages("static char a[] = { <decl_embed_four.bin> };\nint main() { return sizeof a; }\n")
                  .find("decl.c (1):"));
    remove("decl_embed_empty.bin");
    remove("decl_embed_four.bin");
}
