// Messages of bad declarations and initialisers through the whole front end
// (preprocessor included): each source gives its numbered message at its line.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "compile_messages.h"
#include "zkcompile.h"
#include "zkimage.h"

// Runs whole C and C++ sources through the compiler and checks the messages that come back. The
// tests walk tables of rows, mostly a label, a source and the expected message, and search the
// returned text for a piece such as decl.c (2):error C2086, which ties the number to its line.
// This function compiles under the name decl.c; C++ rows use decl.cpp, and tests that need the
// result value call ZK_cppCompile and free its buffer themselves. Messages come back from a failed
// compile, so rows about warnings are given a deliberate later error.
static std::string compile_messages(const char* source)
{
    return compile_messages_of("decl.c", source);
}

// An error of the front end: any but the code generator's report that it is not built (32-bit build).
static bool front_end_error(const std::string& text)
{
    // The search text is 8 characters long, so the number starts at p + 8. Warnings do not match
    // it, and the loop goes on past a C1112 because another error may follow. Text without an
    // error, the empty string included, ends in false.
    for (size_t p = text.find(":error C"); p != std::string::npos; p = text.find(":error C", p + 1))
        if (text.compare(p + 8, 4, "1112") != 0)
            return true;
    return false;
}

TEST(DeclarationMessages, ReportedAtTheirLines)
{
    struct Case {
        const char* what;
        const char* source;
        // A piece of the expected output that begins with the file and line, so a fault reported
        // one line off fails the row. Some rows stop after the number, others go on to the quoted
        // name or the wording, and those break when the wording of the message changes.
        const char* message;
    } cases[] = {
        { "too many initialisers", "int a[2] = {1, 2, 3};\nint main() { return 0; }\n", "decl.c (1):error C2078" },
        { "too many members", "struct S { int a; char b; };\nstruct S s = {1, 2, 3};\nint main() { return 0; }\n",
          "decl.c (2):error C2078" },
        { "string longer than its array", "char s[2] = \"abc\";\nint main() { return 0; }\n",
          "decl.c (1):error C2117: 's': the initialiser text is too long for the array" },
        { "a redefinition", "int x = 1;\nint x = 2;\nint main() { return 0; }\n",
          "decl.c (2):error C2086" },
        { "an array defined twice", "int r[2] = {1};\nint r[2] = {2};\nint main() { return r[0]; }\n",
          "decl.c (2):error C2086" },
        { "an array declared again with another bound", "int q[2];\nextern int q[3];\nint main() { return 0; }\n",
          "decl.c (2):error C2881: 'q' redefined as" },
        { "a local defined twice", "int main()\n{\n    int a;\n    int a;\n    return 0;\n}\n",
          "decl.c (4):error C2086: 'int a' is defined more than once" },
        { "an incomplete type", "struct S;\nstruct S s;\nint main() { return 0; }\n",
          "decl.c (2):error C2079: 's' uses the undefined type struct 'S'" },
        { "a bit-field too wide", "struct B {\n    int x : 33;\n};\nint main() { return 0; }\n",
          "decl.c (2):error C2034: 'x': the bit-field is wider than its type" },
        { "a named zero-width bit-field", "struct B { int x : 0; };\nint main() { return 0; }\n",
          "decl.c (1):error C2149: 'x': a bit-field needs a width of at least 1" },
        { "conflicting specifiers", "unsigned float f;\nint main() { return 0; }\n",
          "decl.c (1):error C2632: 'unsigned' followed by 'float' is not allowed" },
        { "another type", "int v;\nchar* v;\nint main() { return 0; }\n",
          "decl.c (2):error C2371: 'v': redeclared with a different type or kind" },
        { "a result that differs", "int f(void);\nlong f(void);\nint main() { return 0; }\n",
          "decl.c (2):error C2371" },
        { "a struct defined twice", "struct S { int a; };\nstruct S { int b; };\nint main() { return 0; }\n",
          "decl.c (2):error C2371" },
        { "a later dimension left empty", "int a[][];\nint main() { return 0; }\n",
          "decl.c (1):error C2087: a later array dimension is missing" },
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
        // Elements of a flexible array member: refused where the object cannot grow to hold them.
        { "a local with a flexible array member",
          "struct F { int n; int a[]; };\nint main()\n{\n    struct F f = { 2, { 1, 2 } };\n    return f.n;\n}\n",
          "decl.c (4):error C2078" },
        { "a static object that another one follows",
          "struct G { int n; int* p; int a[]; };\nstruct G x = { 1, (int[]){ 5 }, { 1, 2 } };\n"
          "int main() { return 0; }\n",
          "decl.c (2):error C2078" },
        { "an array declarator without its name", "int [1];\nint main() { return 0; }\n",
          "decl.c (1):error C2143: syntax error: '(' expected before '['" },
        { "a local array without its name", "int main()\n{\n    int [2];\n    return 0;\n}\n",
          "decl.c (3):error C2143" },
        { "a second declarator without its name", "int x, [3];\nint main() { return 0; }\n",
          "decl.c (1):error C2143" },
        { "a member read through a null pointer at file scope",
          "struct T { int a; int q; };\nint a = 1;\nint b = ((struct T*)0)->q;\nint main() { return 0; }\n",
          "decl.c (3):error C1001" },
        { "a nested member read through a fixed address",
          "struct T { int a; struct { int x; } in; };\nint b = ((struct T*)16)->in.x + 1;\nint main() { return 0; }\n",
          "decl.c (2):error C1001" },
        { "no value after = at file scope", "int x = ;\nint main() { return 0; }\n", "decl.c (1):error C2059" },
        { "no value after = in a list", "int y = 1, x = , z;\nint main() { return 0; }\n",
          "decl.c (1):error C2059" },
        { "no value after = in a function", "int main()\n{\n    int x = ;\n    return 0;\n}\n",
          "decl.c (3):error C2059" },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages(c.source);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

TEST(DeclarationMessages, ValidLayoutAndInitialisersGiveNone)
{
    // The sources stay close to rules that the table above tests. "abc" fits char exact[3] because
    // C lets the terminating zero drop, and [5] may come before [2] as long as no index is named
    // twice. The last source forms addresses and sizes from a null pointer without reading through
    // it: in struct T, q starts at 4, so the address of q[1] is simply 8.
    const char* sources[] = {
        "#pragma pack(push, 1)\nstruct P { char a; int b; };\n#pragma pack(pop)\nstruct P p = {1, 2};\n",
        "struct _declspec(align(16)) A { char c; };\nstruct A a = {1};\n",
        "char exact[3] = \"abc\";\nchar shorter[8] = \"ab\";\nchar sized[] = \"abc\";\n",
        "int d[] = {[5] = 1, [2] = 3};\nstruct T { int x, y; } t = {.y = 1, .x = 2};\n",
        "struct B { int a : 3, b : 4; int : 0; char c : 2; } b = {1, 2, 3};\n",
        "int f(void) { int z = {{3}}; int w[] = {}; return z; }\n",
        "struct T { int a; int q[2]; };\nunsigned long long o = (unsigned long long)&((struct T*)0)->q[1];\n"
        "int* base = ((struct T*)0)->q;\nint s = sizeof(((struct T*)0)->a);\n"
        "int f(struct T* p) { return p ? ((struct T*)0 == p) + p->a : 0; }\n",
    };
    for (const char* src : sources) {
        // The rows have no main, so one is added. It goes at the end, where it leaves the row's
        // own line numbers as they are.
        std::string full = std::string(src) + "int main() { return 0; }\n";
        std::string text = compile_messages(full.c_str());
        // Looks for error numbers that begin with 2, so the code generator's C1112 does not fail a
        // row here, and neither does a warning.
        EXPECT_EQ(std::string::npos, text.find(":error C2")) << src << "\n" << text;
    }
}

// <file> elements: a file that cannot be read, an empty file, a non-static array.
TEST(DeclarationMessages, EmbeddedFiles)
{
    // The files are made in the working directory, and the sources name them without a path. This
    // one is opened and closed at once, so that it exists but has no bytes.
    FILE* f = fopen("decl_embed_empty.bin", "wb");
    ASSERT_NE(nullptr, f);
    fclose(f);
    f = fopen("decl_embed_four.bin", "wb");
    ASSERT_NE(nullptr, f);
    // fputs writes no terminating zero, so the file has exactly four bytes, two more than the
    // array of the last row can take.
    fputs("abcd", f);
    fclose(f);
    struct Case {
        const char* what;
        const char* source;
        // The ways to fail have different numbers: 3007 for a file that cannot be read, 1108 for
        // an empty one, and 2078, the number for too many initialisers, when four bytes meet an
        // array of two. In a local array the element is merely a warning, 4701, and that row
        // therefore ends with an undeclared name.
        const char* message;
    } cases[] = {
        { "a missing file", "static char a[] = { <decl_embed_none.bin> };\nint main() { return 0; }\n",
          "decl.c (1):error C3007: 'decl_embed_none.bin' cannot be read" },
        { "an empty file", "int n = 1;\nstatic char a[] = { <decl_embed_empty.bin> };\nint main() { return 0; }\n",
          "decl.c (2):error C1108: 'decl_embed_empty.bin' is empty" },
        // A later error makes the compile fail, so that its messages come back.
        { "a local array",
          "int main()\n{\n    char a[8] = { <decl_embed_four.bin> };\n    return a[0];\n}\nint later = missing;\n",
          "decl.c (3):warning C4701: 'char a[8]': a <file> element fills only a static array" },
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
    // Removed after the last compile, because the compiles above read these files.
    remove("decl_embed_empty.bin");
    remove("decl_embed_four.bin");
}

TEST(DeclarationMessages, TypedefNamedAgain)
{
    struct Case {
        const char* what;
        const char* source;
        const char* message;  // NULL: the source compiles
    } cases[] = {
        { "the same scalar", "typedef int T;\ntypedef int T;\n", NULL },
        { "the same structure before and after its definition",
          "typedef struct S S;\ntypedef struct S S;\nstruct S { int a; };\ntypedef struct S S;\n", NULL },
        { "the same function pointer", "typedef int (*F)(int);\ntypedef int (*F)(int);\n", NULL },
        { "the same array", "typedef char A[4];\ntypedef char A[4];\n", NULL },
        { "int, then long", "typedef int T;\ntypedef long T;\n", "decl.c (2):error C2371" },
        { "two structures", "typedef struct A { int a; } S;\ntypedef struct B { int a; } S;\n",
          "decl.c (2):error C2371" },
        { "another pointee", "typedef int* P;\ntypedef char* P;\n", "decl.c (2):error C2371" },
        { "a function pointer of other parameters", "typedef int (*F)(int);\ntypedef int (*F)(char*);\n",
          "decl.c (2):error C2371" },
        { "a pointer, then a scalar", "typedef int* P;\ntypedef int P;\n", "decl.c (2):error C2371" },
        { "the same function type", "typedef int F(int, char*);\ntypedef int F(int, char*);\n", NULL },
        { "a function type of another result", "typedef int F(int);\ntypedef long long F(int);\n",
          "decl.c (2):error C2371" },
        { "a function type of other parameters", "typedef int F(int);\ntypedef int F(double);\n",
          "decl.c (2):error C2371" },
        { "a result named by a typedef of the same scalar", "typedef int I;\ntypedef int F(int);\ntypedef I F(int);\n",
          NULL },
        { "a result named by a typedef of the same structure",
          "struct S { int a; };\ntypedef struct S SS;\ntypedef struct S F(void);\ntypedef SS F(void);\n", NULL },
        { "a result named by a typedef of the same enumeration",
          "enum E { A };\ntypedef enum E EE;\ntypedef enum E F(void);\ntypedef EE F(void);\n", NULL },
        { "the same function pointer result", "typedef int (*F(void))(int);\ntypedef int (*F(void))(int);\n",
          NULL },
        { "an enumeration, then int", "enum E { A };\ntypedef enum E F(void);\ntypedef int F(void);\n",
          "decl.c (3):error C2371" },
        { "int, then an enumeration", "enum E { A };\ntypedef int F(void);\ntypedef enum E F(void);\n",
          "decl.c (3):error C2371" },
        { "two enumerations", "enum E { A };\nenum G { B };\ntypedef enum E F(void);\ntypedef enum G F(void);\n",
          "decl.c (4):error C2371" },
        { "two structure results",
          "struct A { int a; };\nstruct B { int a; };\ntypedef struct A F(void);\ntypedef struct B F(void);\n",
          "decl.c (4):error C2371" },
        { "a pointer result, then a scalar", "typedef int* F(void);\ntypedef int F(void);\n",
          "decl.c (2):error C2371" },
        { "a pointer to a structure, then the structure",
          "struct S { int a; };\ntypedef struct S* F(void);\ntypedef struct S F(void);\n", "decl.c (3):error C2371" },
        { "a function pointer of another pointer result", "typedef int* (*P)(int);\ntypedef char* (*P)(int);\n",
          "decl.c (2):error C2371" },
        { "a function pointer result of other parameters", "typedef int (*F(void))(int);\ntypedef int (*F(void))(long);\n",
          "decl.c (2):error C2371" },
        { "a function pointer result, the function of other parameters",
          "typedef int (*F(void))(int);\ntypedef int (*F(int))(int);\n", "decl.c (2):error C2371" },
        { "a function pointer result of another result", "typedef int (*F(void))(int);\ntypedef int* (*F(void))(int);\n",
          "decl.c (2):error C2371" },
        { "a function pointer result, then a pointer to it", "typedef int (*F(void))(int);\ntypedef int (**F(void))(int);\n",
          "decl.c (2):error C2371" },
        { "a function pointer result type declaring a function",
          "typedef int (*F(void))(int);\nF get;\nstatic int twice(int x) { return 2 * x; }\n"
          "int (*get(void))(int) { return twice; }\nint use(void) { return get()(4); }\n", NULL },
        { "a function pointer of an enumeration result",
          "enum E { A };\ntypedef enum E (*P)(int);\ntypedef int (*P)(int);\n", "decl.c (3):error C2371" },
    };
    for (const Case& c : cases) {
        std::string full = std::string(c.source) + "int main() { return 0; }\n";
        std::string text = compile_messages(full.c_str());
        // A row that should compile is judged by front_end_error and not by an empty text, so that
        // a lone C1112 does not fail it.
        if (c.message)
            EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
        else
            EXPECT_FALSE(front_end_error(text)) << c.what << ":\n" << text;
    }
}

// Declarations of ordinary C programs compile without a message.
TEST(DeclarationMessages, CDeclaratorFormsAccepted)
{
    // The rows hold declarators that are easy to misread. int f() says nothing about parameters,
    // so it agrees with the full definition before it, and h can be called with three arguments
    // before it is defined. A parameter written as a function, int f(int), is a pointer to one,
    // and int (int) is the same without a name. In struct N the tag is already known inside its
    // own body, so next can point to the same type.
    const char* sources[] = {
        "static int (twice)(int x) { return 2 * x; }\nint g(void) { return twice(2); }\n",
        "int ((deep))(int x) { return x; }\n",
        "const int **** const *p;\nint * const * volatile * const * q;\n",
        "int f(int a, int b) { return a + b; }\nint f();\nint g(void) { return f(1, 2); }\n",
        "int h();\nint g(void) { return h(1, 2.5, \"x\"); }\nint h(int a, double d, char* s) { return a; }\n",
        "int g(void) { int later(int); return later(1); }\nint later(int x) { return x; }\n",
        "int sum(int v[static 3]) { return v[0]; }\nint last(int v[const 5], int w[volatile]);\n",
        "int r(int [restrict 4]);\nint s(int [], char *[2]);\n",
        "int apply(int f(int), int x) { return f(x); }\nint twice(int (int), int);\n",
        "int g(void) { struct N { struct N *next; int v; } a; a.next = &a; return a.next->next->v; }\n",
        "int g(void *p) { return ((struct { int a, b; } *)p)->b + sizeof(union { char c; int i; }); }\n",
        "struct P { int x, y; };\nstruct P *g = &(struct P){ 1, 2 };\nint *q = (int[]){ 1, 2, 3 };\n",
    };
    for (const char* src : sources) {
        std::string full = std::string(src) + "int main() { return 0; }\n";
        std::string text = compile_messages(full.c_str());
        // Errors alone fail a row; a warning would pass unseen, because front_end_error looks for
        // error lines.
        EXPECT_FALSE(front_end_error(text)) << src << "\n" << text;
    }
}

// Attribute lists: known names give no message, an unknown one is warning 2065 and the
// declaration stands; a later error makes the compile fail, so that its messages come back.
TEST(DeclarationMessages, Attributes)
{
    struct Case {
        const char* what;
        const char* source;     // one line
        const char* message;    // NULL: no message on line 1
    } cases[] = {
        { "packed after the brace", "struct S { char c; int i; } __attribute__((packed));", NULL },
        { "packed after struct", "struct __attribute__((__packed__)) S { char c; int i; };", NULL },
        { "aligned on a member", "struct S { char c; int i __attribute__((aligned(16))); };", NULL },
        { "a list of two", "struct S { char c; } __attribute__((packed, aligned(4)));", NULL },
        { "two lists", "int x __attribute__((aligned(8))) __attribute__((weak));", NULL },
        { "before a function name", "static int __attribute__((const)) f(void) { return 1; }", NULL },
        { "before the specifiers", "__attribute__((noreturn)) void stop(void);", NULL },
        { "after a prototype", "int p(const char* f, ...) __attribute__((format(printf, 1, 2)));", NULL },
        { "on a typedef", "typedef int I __attribute__((aligned(8)));", NULL },
        { "on a parameter", "int g(int a __attribute__((__const__)), int b) { return a + b; }", NULL },
        { "an empty list", "int y __attribute__(());", NULL },
        { "an unknown name", "int z __attribute__((unused)) = 3;", "decl.c (1):warning C2065: 'unused'" },
        { "an unknown name before a function",
          "__attribute__((noinline)) static int h(void) { return 2; }", "decl.c (1):warning C2065: 'noinline'" },
        { "an alignment that is no power of two", "int w __attribute__((aligned(3)));", "decl.c (1):error C2344" },
    };
    for (const Case& c : cases) {
        std::string full = std::string(c.source) + "\nint main() { return 0; }\nint later = missing;\n";
        std::string text = compile_messages(full.c_str());
        EXPECT_NE(std::string::npos, text.find("decl.c (3):error C2065")) << c.what << ":\n" << text;
        if (c.message) {
            EXPECT_NE(std::string::npos, text.find(c.message)) << c.what << ":\n" << text;
            EXPECT_EQ(text.find("decl.c (1)"), text.rfind("decl.c (1)")) << c.what << ": one message\n" << text;
        } else {
            EXPECT_EQ(std::string::npos, text.find("decl.c (1)")) << c.what << ":\n" << text;
        }
    }
}

// A type written alone before ";": a pointer without its name is a syntax error; a type
// that declares nothing is a warning in C (as gcc gives) and an error in C++.
TEST(DeclarationMessages, EmptyDeclarations)
{
    struct Case {
        const char* what;
        // Part of the row because the result depends on the language: int alone is warning 2208
        // under decl.c and error 2208 under decl.cpp. A tag such as struct X, or an enumeration
        // with its list, does declare something, and so those rows expect neither number.
        const char* file;
        const char* source;
        const char* message;  // NULL: neither message
    } cases[] = {
        { "a pointer at file scope", "decl.c", "int *;\n", "decl.c (1):error C2143: syntax error: '(' expected before ';'" },
        { "a pointer to a structure", "decl.c", "struct X;\nstruct X **;\n", "decl.c (2):error C2143" },
        { "a pointer in a function", "decl.c", "int f(void)\n{\n    char *;\n    return 0;\n}\n",
          "decl.c (3):error C2143" },
        { "a pointer member", "decl.c", "struct S { int a; int *; };\n", "decl.c (1):error C2143" },
        { "int alone", "decl.c", "int;\n", "decl.c (1):warning C2208: a declaration declares nothing" },
        { "const int alone", "decl.c", "\nconst int;\n", "decl.c (2):warning C2208" },
        { "int alone in a function", "decl.c", "int f(void)\n{\n    unsigned;\n    return 0;\n}\n",
          "decl.c (3):warning C2208" },
        { "int alone in a structure", "decl.c", "struct S { int; int a; };\n", "decl.c (1):warning C2208" },
        { "int alone in C++", "decl.cpp", "int;\n", "decl.cpp (1):error C2208" },
        { "a tag declared", "decl.c", "struct X;\nunion U;\nenum E { A };\n", NULL },
        { "a tag defined", "decl.c", "struct Y { int a; };\nstruct { int b; };\n", NULL },
        { "a typedef", "decl.c", "typedef int T;\ntypedef struct Y { int a; } Y;\n", NULL },
    };
    for (const Case& c : cases) {
        // A later error makes the compile fail, so that its messages come back.
        std::string full = std::string(c.source) + "int later = missing;\nint main() { return 0; }\n";
        // Receives an allocated buffer that is freed below on both outcomes. It starts as NULL,
        // and free does nothing with that if the call leaves it unset.
        char* out = NULL;
        // Called directly because compile_messages fixes the name decl.c, while here the row
        // chooses the name.
        int n = ZK_cppCompile(&out, full.c_str(), (int)full.size(), ZK_BUILD_CPU | ZK_CC_MODULE, c.file,
                              ZK_BASE_DEFAULT);
        // A result of 0 or less means that out holds messages. After a successful compile it holds
        // a binary image instead, and the text stays empty.
        std::string text = n <= 0 && out ? std::string(out) : std::string();
        free(out);
        if (c.message) {
            EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
        } else {
            // The blank before the C lets this match the error as well as the warning form of the
            // message.
            EXPECT_EQ(text.find(" C2208"), std::string::npos) << c.what << ":\n" << text;
            EXPECT_EQ(text.find(" C2143"), std::string::npos) << c.what << ":\n" << text;
        }
    }
}

// A file-scope object takes static data only when code needs it: an object that nothing uses
// gets none, whether or not it is initialised, and one that is used gets it however it is reached.
TEST(DeferredStatics, StaticDataOnlyForWhatCodeNeeds)
{
    // Has to equal the 65536 written in the sources. The array is large against the rest of such a
    // small program, so the size of the image's memory tells whether it is there.
    const int big = 1 << 16;
    // Need spreads from main. A function that nothing calls does not count as a user, so the array
    // it reads gets no data. In the row with fp, main reads fp, whose initialiser names get, whose
    // body returns big, and each step makes the next one needed. The order of the source does not
    // matter: big may be defined after main, as long as code that is reached uses it.
    struct Case {
        const char* what;
        const char* file;
        const char* source;
        bool holds;  // the image's memory holds the big array
    } cases[] = {
        { "unused and initialised", "decl.c", "static char big[65536] = {1, 2};\nint main() { return 0; }\n", false },
        { "unused and tentative", "decl.c", "char big[65536];\nchar big[65536];\nint main() { return 0; }\n", false },
        { "unused in C++", "decl.cpp", "char big[65536] = {1};\nint main() { return 0; }\n", false },
        { "used only by a function nothing calls", "decl.c",
          "char big[65536] = {1};\nint f(void) { return big[0]; }\nint main() { return 0; }\n", false },
        { "used by main", "decl.c", "char big[65536] = {1};\nint main() { return big[0]; }\n", true },
        { "used by a called function", "decl.c",
          "int f(void);\nint main() { return f(); }\nchar big[65536];\nint f(void) { return big[1]; }\n", true },
        { "reached through another object's initialiser", "decl.c",
          "char big[65536];\nchar* p = &big[1];\nint main() { return *p; }\n", true },
        { "reached through an initialiser that is itself deferred", "decl.c",
          "char big[65536];\nchar* get(void) { return big; }\nchar* (*fp)(void) = get;\nint main() { return fp()[0]; }\n",
          true },
        { "a static member defined and unused", "decl.cpp",
          "struct X { static char big[65536]; };\nchar X::big[65536] = {1};\nint main() { return 0; }\n", false },
        { "a static member defined and used", "decl.cpp",
          "struct X { static char big[65536]; };\nchar X::big[65536] = {1};\nint main() { return X::big[0]; }\n", true },
        { "a static member used before its definition", "decl.cpp",
          "struct X { static char big[65536]; };\nint main() { return X::big[0]; }\nchar X::big[65536];\n", true },
    };
    for (const Case& c : cases) {
        char* out = NULL;
        int n = ZK_cppCompile(&out, c.source, (int)strlen(c.source), ZK_BUILD_CPU | ZK_CC_MODULE, c.file,
                              ZK_BASE_DEFAULT);
        // The header is read straight from out below, so the result has to be longer than one
        // header. On failure out holds the messages, which are printed here.
        ASSERT_GT(n, (int)sizeof(ImageHeader)) << c.what << ":\n" << (out ? out : "");
        const ImageHeader* h = (const ImageHeader*)out;
        // Tests both directions: at least 65536 bytes when the array is needed and fewer when it
        // is not. The rest of a program's memory must therefore stay below that size, or the rows
        // that expect false would fail.
        EXPECT_EQ(c.holds, h->memory_size >= big) << c.what << ": memory " << h->memory_size;
        free(out);
    }
}

// _declspec groups: the forms that are read, and the messages of those that are not.
TEST(DeclarationMessages, DeclspecGroups)
{
    // The numbers separate three kinds of fault. 2485 is a warning, given for align(3) at file
    // scope and for a word without its parentheses. 4085 is an error for a member's alignment,
    // which must be a power of two and no more than 128, so align(256) is taken on the variable y
    // but refused on a member. 2778 is an error for a uuid that is too short, lacks its dashes or
    // is no string; braces around it are optional.
    struct Case {
        const char* what;
        const char* source;
        const char* message;  // NULL: no message in lines 1 to 3
    } cases[] = {
        { "an alignment that is no power of two", "_declspec(align(3)) int x;\n",
          "decl.c (1):warning C2485: '_declspec(align(" },
        { "a word without its group", "int a;\n_declspec(align 4) int q;\n", "decl.c (2):warning C2485" },
        { "a member alignment above 128", "struct S {\n    _declspec(align(256)) int a;\n};\n",
          "decl.c (2):error C4085: alignment must be a power of two" },
        { "a member alignment that is no power of two", "struct S { _declspec(align(6)) int a; };\n",
          "decl.c (1):error C4085" },
        { "a short interface identifier", "struct _declspec(uuid(\"1234\")) J;\n", "decl.c (1):error C2778" },
        { "an identifier without its dashes", "struct _declspec(uuid(\"123456781234123412341234567890abcdef\")) J;\n",
          "decl.c (1):error C2778" },
        { "an identifier that is no string", "struct _declspec(uuid(7)) J;\n", "decl.c (1):error C2778" },
        { "the accepted forms",
          "_declspec(align(256)) int y;\n_declspec(noreturn) void stop(void);\n_declspec(naked) void bare(void);\n"
          "_declspec(dllimport) int z;\n_declspec(deprecated(\"old\")) int w;\n_declspec() int v;\n"
          "struct _declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) I { int a; };\n"
          "struct _declspec(uuid(\"{12345678-1234-1234-1234-123456789abc}\")) I2;\n"
          "struct T { _declspec(align(64)) char c; };\n",
          NULL },
    };
    for (const Case& c : cases) {
        // A later error makes the compile fail, so that its messages come back.
        std::string full = std::string(c.source) + "int later = missing;\nint main() { return 0; }\n";
        std::string text = compile_messages(full.c_str());
        if (c.message) {
            EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
        } else {
            // The numbers are searched in the whole text, since the accepted forms spread over
            // several lines and the error added for missing is expected to be there.
            EXPECT_EQ(text.find("C2485"), std::string::npos) << c.what << ":\n" << text;
            EXPECT_EQ(text.find("C4085"), std::string::npos) << c.what << ":\n" << text;
            EXPECT_EQ(text.find("C2778"), std::string::npos) << c.what << ":\n" << text;
        }
    }
}

// A list class of the program's own, standing for the library's, on one line.
#define ZK_LIST_FIXTURE                                                                                  \
    "namespace std { template <class E> class initializer_list { const E* a; const E* b; public: "        \
    "initializer_list(const E* x, const E* y) : a(x), b(y) {} int size() const { return (int)(b - a); } }; }\n"

// Deduced types that cannot be had, ranges without begin and end, and lambda capture lists
// that name no variable: each fault gives its message at its line, and the compile goes on.
TEST(DeducedTypes, EachFaultGivesItsMessage)
{
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    } cases[] = {
        { "auto without an initialiser", "int main()\n{\n    auto x;\n    return 0;\n}\n",
          "decl.cpp (3):error C3531: 'x'" },
        { "auto of a void value", "void nothing() {}\nint main()\n{\n    auto v = nothing();\n    return 0;\n}\n",
          "decl.cpp (4):error C3535: 'v'" },
        { "more stars than the value has", "int main()\n{\n    int* p = 0;\n    auto** q = p;\n    return 0;\n}\n",
          "decl.cpp (4):error C3535: 'q'" },
        { "more stars than the element has", "int main()\n{\n    int a[2] = { 1, 2 };\n    for (auto** p : a)\n"
          "        p = 0;\n    return 0;\n}\n",
          "decl.cpp (4):error C3535: 'p'" },
        { "returns of two types", "auto f(int v)\n{\n    if (v)\n        return 1;\n    return 2.5;\n}\n"
          "int main() { return (int)f(1); }\n",
          "decl.cpp (5):error C3487" },
        { "a capture of a global", "int g;\nint main()\n{\n    auto f = [g]() { return 1; };\n    return f();\n}\n",
          "decl.cpp (4):error C3480: 'g' cannot be captured" },
        { "a capture of no variable", "int main()\n{\n    auto f = [nothing]() { return 1; };\n    return f();\n}\n",
          "decl.cpp (3):error C3481: 'nothing'" },
        { "a capture named twice", "int main()\n{\n    int k = 1;\n    auto f = [k, k]() { return k; };\n"
          "    return f();\n}\n",
          "decl.cpp (4):error C3483" },
        { "a class range without end", "struct R { int* begin() { return 0; } };\nint main()\n{\n    R r;\n"
          "    for (int x : r)\n        x++;\n    return 0;\n}\n",
          "decl.cpp (5):error C3312" },
        { "a trailing result that is no type", "auto f(int v) -> 3 { return v; }\nint main() { return 0; }\n",
          "decl.cpp (1):error C3551" },
        // Brace lists without a declared type, beside one that deduces an initializer_list.
        { "a brace list of two types", ZK_LIST_FIXTURE "int main()\n{\n    auto ok = {1, 2};\n"
          "    auto l = {1, 2.0};\n    return (int)ok.size();\n}\n",
          "decl.cpp (5):error C3535: 'l'" },
        { "an empty brace list", ZK_LIST_FIXTURE "int main()\n{\n    auto ok = {1, 2};\n    auto e = {};\n"
          "    return 0;\n}\n",
          "decl.cpp (5):error C3535: 'e'" },
        { "two values in braces", ZK_LIST_FIXTURE "int main()\n{\n    auto one{1};\n    auto x{1, 2};\n"
          "    return one;\n}\n",
          "decl.cpp (5):error C3535: 'x'" },
        { "no value in braces", ZK_LIST_FIXTURE "int main()\n{\n    auto one{1};\n    auto y{};\n"
          "    return one;\n}\n",
          "decl.cpp (5):error C3535: 'y'" },
    };
    for (const Case& c : cases) {
        // Uses the name decl.cpp, since auto deduction, lambdas and templates are C++ and
        // compile_messages would name the source decl.c.
        std::string text = compile_messages_of("decl.cpp", c.source);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

// Brace lists assigned, passed or returned with more values than their target takes:
// each gives its message at its line.
TEST(DeducedTypes, BraceListsWithTooManyValues)
{
    // The target decides which message comes. struct P has two members, so a third value is one
    // too many, 2078. A scalar takes one value and then wants the closing brace, so in {1, 2} the
    // comma gives the syntax error 2143. The line is that of the assignment, call or return that
    // holds the list, not that of the type or of the function called.
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    } cases[] = {
        { "assigned to an aggregate", "struct P { int x, y; };\nint main()\n{\n    P p = {1, 2};\n"
          "    p = {1, 2, 3};\n    return p.x;\n}\n",
          "decl.cpp (5):error C2078" },
        { "assigned to a scalar", "int main()\n{\n    int x = 0;\n    x = {1, 2};\n    return x;\n}\n",
          "decl.cpp (4):error C2143: syntax error: '}' expected" },
        { "passed to an aggregate parameter", "struct P { int x, y; };\nstatic int f(P p) { return p.x; }\n"
          "int main()\n{\n    return f({1, 2, 3});\n}\n",
          "decl.cpp (5):error C2078" },
        { "returned as an aggregate", "struct P { int x, y; };\nstatic P f()\n{\n    return {1, 2, 3};\n}\n"
          "int main() { return f().x; }\n",
          "decl.cpp (4):error C2078" },
        { "returned as a scalar", "static int f()\n{\n    return {1, 2};\n}\nint main() { return f(); }\n",
          "decl.cpp (3):error C2143: syntax error: '}' expected" },
    };
    for (const Case& c : cases) {
        std::string text = compile_messages_of("decl.cpp", c.source);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

// A brace list for an object of a class with a base class: message 2552 at its line; an empty list and
// classes without bases are taken.
TEST(DeclarationMessages, ListsForClassesWithBases)
{
    struct Case {
        const char* what;
        const char* source;
        // True if error 2552 must appear, false if it must not. The first four rows differ in
        // where the list stands: a local, a static object, braces right after the name, and array
        // elements. The other two change one condition each: a list without values, and a class
        // without a base.
        bool reported;
    } cases[] = {
        { "a local", "struct B { int a; };\nstruct D : B { int n; };\nint main()\n{\n    D d = {1};\n"
          "    return d.n;\n}\n", true },
        { "a static object", "struct B { int a; };\nstruct D : B { int n; };\nD g = {1, 2};\n"
          "int main() { return g.n; }\n", true },
        { "braces after the name", "struct B { int a; };\nstruct D : B { int n; };\nint main()\n{\n"
          "    D d{3};\n    return d.n;\n}\n", true },
        { "an element of an array", "struct B { int a; };\nstruct D : B { int n; };\nint main()\n{\n"
          "    D d[2] = {{1}, {2}};\n    return d[0].n;\n}\n", true },
        { "an empty list", "struct B { int a; };\nstruct D : B { int n; };\nint main()\n{\n    D d = {};\n"
          "    return d.n;\n}\n", false },
        { "no base", "struct S { int a; int n; };\nint main()\n{\n    S s = {1, 2};\n    return s.n;\n}\n",
          false },
    };
    for (const Case& c : cases) {
        char* out = NULL;
        int n = ZK_cppCompile(&out, c.source, (int)strlen(c.source), ZK_BUILD_CPU | ZK_CC_MODULE, "decl.cpp",
                              ZK_BASE_DEFAULT);
        // Made whatever the outcome. After a successful compile out holds the image, and the
        // string then ends at its first zero byte, so a row that expects no error is searched in
        // that short piece.
        std::string text = out ? std::string(out) : std::string();
        free(out);
        bool found = text.find("error C2552") != std::string::npos;
        EXPECT_EQ(found, c.reported) << c.what << ":\n" << text;
        // The error has to stop the compile as well as be printed, so no image may come back. For
        // the other rows the result value is not tested, just the absence of 2552.
        if (c.reported) {
            EXPECT_LE(n, 0) << c.what;
        }
    }
}

// Faulty brace lists that make initializer_list objects: a numbered message at the list's line.
TEST(DeclarationMessages, InitializerListFaults)
{
    static const char* const list_class =
        "namespace std {\ntemplate <class E> class initializer_list {\n    const E* b;\n    const E* e;\n"
        "public:\n    initializer_list() : b(0), e(0) {}\n    initializer_list(const E* x, const E* y) : b(x), e(y) {}\n"
        "    unsigned size() const { return (unsigned)(e - b); }\n};\n}\n"
        "int sum(std::initializer_list<int> l) { return (int)l.size(); }\n";
    struct Case {
        const char* what;
        // Both bodies leave out the brace that ends the list. In the call a parenthesis stands in
        // its place, in the declaration a semicolon, so the fault is met while reading an argument
        // in one row and an initialiser in the other.
        const char* body;
        const char* message;
    } cases[] = {
        { "an argument list not closed", "int main()\n{\n    return sum({1, 2, 3);\n}\n",
          "decl.cpp (14):error C2143: syntax error: '}' expected" },
        { "a list object not closed", "int main()\n{\n    std::initializer_list<int> l = {1, 2;\n"
          "    return (int)l.size();\n}\n", "decl.cpp (14):error C2143" },
    };
    for (const Case& c : cases) {
        std::string source = std::string(list_class) + c.body;
        std::string text = compile_messages_of("decl.cpp", source.c_str());
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}
