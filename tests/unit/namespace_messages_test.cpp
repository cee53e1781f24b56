// Messages of namespaces and using: faulty declarations reported at their
// lines, and the out-of-memory and bound paths that end the compile with a
// message: a namespace whose node cannot be made, a using-directive that
// finds no room in a function's symbol gap, a name nested past its bound.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "compile_messages.h"
#include "zkcompile.h"
#include "zkdeclare.h"
#include "block_state.h"

// The messages of a failed compile; empty when it succeeded.
static std::string compile_messages(const char* source, int* result)
{
    // The file name given here is the one the expected messages start with, as in "ns.cpp (2):".
    return compile_messages_of("ns.cpp", source, result);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
static int count_of(const std::string& text, const char* what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

TEST(NamespaceMessages, ReportedAtTheirLines)
{
    struct Case {
        const char* what;
        const char* source;
        // Searched for anywhere in the output, so a case may give further messages. The namespace
        // left open is matched without file and line.
        const char* message;
    } cases[] = {
        { "an alias of an unknown namespace", "namespace a { int x; }\nnamespace b = nowhere;\n",
          "ns.cpp (2):error C2871: 'nowhere'" },
        { "an object named like a namespace", "namespace a { int x; }\nint a;\n", "ns.cpp (2):error C2757: 'a'" },
        { "a namespace named like an object", "int v;\nnamespace v { int x; }\n", "ns.cpp (2):error C2757: 'v'" },
        { "a namespace inside a function", "void f()\n{\n    namespace inner { int z; }\n}\n",
          "ns.cpp (3):error C2870: 'inner'" },
        { "a directive for an unknown namespace", "using namespace nothere;\n",
          "ns.cpp (1):error C2873: 'nothere'" },
        { "a using-declaration of a missing member", "namespace a { int x; }\nusing a::nope;\n",
          "ns.cpp (2):error C2873: 'a::nope'" },
        { "a missing member named in an expression", "namespace a { int x; }\nint f() { return a::missing; }\n",
          "ns.cpp (2):error C2065: 'a::missing'" },
        { "a namespace left open", "namespace left_open {\nint w;\n",
          "error C1076: namespace 'left_open' is still open" },
        { "an alias redefined to another namespace", "namespace a { }\nnamespace b { }\nnamespace c = a;\n"
          "namespace c = b;\n", "ns.cpp (4):error C2881" },
        { "a namespace named by a using-declaration", "namespace a { namespace b { } }\nusing a::b;\n",
          "ns.cpp (2):error C2873: 'a::b'" },
        { "a line after an alias declaration over two lines", "using text =\n    const char*;\nint f() { return nope; }\n",
          "ns.cpp (3):error C2065: 'nope'" },
        { "one function through two using-directives", "namespace a { int f(int); }\nnamespace c { int f(int); }\n"
          "using namespace a;\nusing namespace c;\nint g() { return f(1); }\n", "ns.cpp (5):error C2668" },
        { "one function through the directives of a qualifying namespace",
          "namespace a { int f(int); }\nnamespace c { int f(int); }\nnamespace d { using namespace a; using namespace c; }\n"
          "int g() { return d::f(1); }\n", "ns.cpp (4):error C2668" },
        { "a call that neither the scope nor its arguments' namespaces declare",
          "namespace n { struct S { int k; }; int other(S); }\nint f() { n::S s; return missing(s); }\n",
          "ns.cpp (2):error C2065: 'missing'" },
        { "a line after a function-type alias over three lines", "using fn =\n    int(\n    int);\nint f() { return nope; }\n",
          "ns.cpp (4):error C2065: 'nope'" },
        { "a class using-declaration of a class that is no base",
          "struct A { int f(); };\nstruct B { int g; };\nstruct C : B {\n    using A::f;\n};\n",
          "ns.cpp (4):error C3210: 'A'" },
        { "a class using-declaration made twice",
          "struct A { int v; };\nstruct C : A {\n    using A::v;\n    using A::v;\n};\n",
          "ns.cpp (4):error C2875" },
        { "a namespace not followed by a name or brace", "namespace ;\n",
          "ns.cpp (1):error C2059: syntax error near 'namespace'" },
        { "a namespace name followed by neither = nor {", "namespace nb ;\n",
          "ns.cpp (1):error C2059: syntax error near 'nb'" },
        { "a name of an inner namespace not visible outside", "namespace a { namespace b { int y; } }\n"
          "int g() { return b::y; }\n", "ns.cpp (2):error C2065" },
    };
    for (const Case& c : cases) {
        int n = 0;
        std::string text = compile_messages(c.source, &n);
        EXPECT_LE(n, 0) << c.what;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ":\n" << text;
    }
}

TEST(NamespaceMessages, WellFormedNamespacesGiveNone)
{
    // These are the accepted neighbours of the faulty cases: a namespace reopened, an alias
    // repeated for the same target (another target gives C2881), one directive given twice without
    // making f ambiguous (C2668), and an unnamed namespace whose members need no qualifier.
    const char* sources[] = {
        "namespace a { int x = 1; }\nnamespace a { int y = a::x; }\nint z = a::y;\n",
        "namespace a { namespace b { int k; } }\nnamespace ab = a::b;\nnamespace ab = a::b;\nint m() { return ab::k; }\n",
        "namespace a { int f(); }\nint a::f() { return 1; }\nusing namespace a;\nusing namespace a;\nint g() { return f(); }\n",
        "namespace { int hidden; }\nint h() { return hidden; }\n",
    };
    for (const char* s : sources) {
        int n = 0;
        // None of the sources has a main, so it is added here. The joined string is a temporary
        // that lives until the whole statement ends, which covers the call.
        std::string text = compile_messages((std::string(s) + "int main() { return 0; }\n").c_str(), &n);
        EXPECT_GT(n, 0) << s << "\n" << text;
        EXPECT_EQ(text, "") << s;
    }
}

// A child array of the tree that cannot grow on the chosen call.
static int g_growths, g_fail_at;
// Calls are counted from 1 and only call number g_fail_at fails; those before and after it reach
// the real realloc. As with a real failure, the block at p stays valid and still belongs to the
// caller.
static void* failing_realloc(void* p, size_t n)
{
    return ++g_growths == g_fail_at ? NULL : realloc(p, n);
}

TEST(NamespaceMessages, NodeThatCannotBeMadeEndsTheCompileWithOutOfMemory)
{
    // The second growth makes outer's child array: inner cannot be entered.
    const char* source = "namespace outer {\n    namespace inner { int x; }\n    int z = 3;\n}\n"
                         "int after() { return outer::z; }\nint main() { return after(); }\n";
    g_growths = 0;
    g_fail_at = 2;
    zk_namespace_realloc = failing_realloc;
    int n = 0;
    std::string text = compile_messages(source, &n);
    // The hook is global, so it is put back right after the compile, before any check and before
    // other tests can compile through it.
    zk_namespace_realloc = realloc;
    EXPECT_LE(n, 0);
    EXPECT_EQ(count_of(text, "error C1111"), 1) << text;
    // inner's body is passed over and its "}" closes nothing else: outer::z is still outer's.
    EXPECT_EQ(count_of(text, "error"), 1) << text;
    // The single error counted above already rules these out; they tell which recovery went wrong:
    // C2059 for a stray brace, C1076 for a namespace left open, C2065 for a lost outer::z.
    EXPECT_EQ(text.find("C2059"), std::string::npos) << text;
    EXPECT_EQ(text.find("C1076"), std::string::npos) << text;
    EXPECT_EQ(text.find("C2065"), std::string::npos) << text;
}

TEST(NamespaceMessages, NamesNestedPastTheBoundAreReportedByName)
{
    std::string source;
    // With a bound of 31, the names n0 to n30 fit and n31 is the first one refused. The + 2 adds
    // n32 inside it, which shows that the refused body is skipped with its nested namespace.
    for (int i = 0; i < ZK_QUALIFIED_MAX + 2; i++)
        source += "namespace n" + std::to_string(i) + " { ";
    source += "int deep; ";
    for (int i = 0; i < ZK_QUALIFIED_MAX + 2; i++)
        source += "} ";
    source += "\nint main() { return 0; }\n";
    int n = 0;
    std::string text = compile_messages(source.c_str(), &n);
    EXPECT_LE(n, 0);
    EXPECT_NE(text.find("error C4182: 'n0::n1::n2::"), std::string::npos) << text;
    // The numbers 30 and 31 are written out, so this text must change together with
    // ZK_QUALIFIED_MAX.
    EXPECT_NE(text.find("::n30::n31' nested too deeply (31 levels)"), std::string::npos) << text;
    EXPECT_EQ(count_of(text, "C4182"), 1) << text;  // n31's body, with n32 in it, is passed over
    // Opening and closing braces are equal in number, so skipping n31 must use up exactly its own:
    // one too few or too many would bring C2059 or C1076.
    EXPECT_EQ(text.find("C1076"), std::string::npos) << text;
    EXPECT_EQ(text.find("C2059"), std::string::npos) << text;
}

namespace {

// A context whose unit declared namespace a, with the name tokens of the
// statement "using namespace a ;" ready for the block compiler.
struct DirectiveFixture {
    CompileContext& ctx;
    char source[32] = "namespace a { int x; }";
    // Three name tokens and the ";", with no terminating zero; directive() passes the length
    // through sizeof.
    char text[3 * ZK_TOK_WORD_SIZE + 1];
    StatementNesting nesting;
    ByteBuffer ir;

    DirectiveFixture() : ctx(*(CompileContext*)calloc(1, sizeof(CompileContext)))
    {
        memset(&nesting, 0, sizeof nesting);
        memset(&ir, 0, sizeof ir);
        ByteBuffer begin_ir = { 0, 0, 0 };
        ZK_compile_begin(&ctx, NULL, source, (int)strlen(source), &begin_ir, "gap.cpp", ZK_MODE_FRONT_ONLY,
                         ZK_BUILD_CPU, 0, ZK_BASE_DEFAULT);
        free(begin_ir.data);
        // The unit is compiled first so that namespace a exists and its name can be found in the
        // hash below.
        ZK_compile_source(&ctx, source, (int)strlen(source), &ir, 1, NULL, NULL);
        int a = ZK_hashFindA(ctx.name_hash, "a", 1);
        put_name(0, ZK_KEYWORD_ID(ZK_KW_USING));
        put_name(1, ZK_KEYWORD_ID(ZK_KW_NAMESPACE));
        put_name(2, a);
        text[3 * ZK_TOK_WORD_SIZE] = ';';
    }
    ~DirectiveFixture()
    {
        // Takes back what gap_with_room set, so that the context is ended at file scope and not as
        // if inside a function body.
        ctx.symbol_gap_end = 0;
        ctx.scope_depth = 0;
        free(ir.data);
        ZK_compile_end(&ctx, ZK_END_FREE);
        free(&ctx);
    }
    void put_name(int i, int32_t id)
    {
        text[i * ZK_TOK_WORD_SIZE] = ZK_TOK_NAME;
        // The id follows the marker byte and is therefore unaligned, hence memcpy. With 5-byte
        // tokens the ids lie at 1, 6 and 11, and the ";" at 15.
        memcpy(text + i * ZK_TOK_WORD_SIZE + 1, &id, 4);
    }
    // A function body's symbol gap with `room` bytes in its filler record.
    void gap_with_room(int room)
    {
        // The record's fixed part is taken off the requested size, so that the filler covers
        // exactly `room` bytes and filler + room is its end. room must be at least
        // ZK_SYMBOL_OVERHEAD, or the size passed turns negative.
        int32_t filler = ZK_compile_create_variable(&ctx, 0, 0, 0, room - ZK_SYMBOL_OVERHEAD);
        ctx.symbol_gap_end = filler + room;
        ctx.scope_depth = 1;
    }
    void directive()
    {
        Block b;
        // Zeroing also sets pos to 0, so the statement is read from its "using" token.
        memset(&b, 0, sizeof b);
        b.ctx = &ctx;
        b.text = text;
        b.end = (int)sizeof text;
        b.ir = &ir;
        b.nesting = &nesting;
        b.kind = ZK_BLOCK_COMPOUND;
        b.function = 1;
        using_statement(&b);
        // The statement must be consumed up to and including its ";", also when the directive
        // fails for lack of room.
        EXPECT_EQ(b.pos, b.end);
    }
};

}  // namespace

TEST(NamespaceMessages, DirectiveWithoutRoomInTheSymbolGapFailsTheCompile)
{
    // The control: the same statement with two record overheads more room succeeds, so the failure
    // of g below comes from the room alone.
    DirectiveFixture f;
    ASSERT_EQ(f.ctx.error_count, 0u);
    f.gap_with_room(ZK_GAP_MIN_FREE + 2 * ZK_SYMBOL_OVERHEAD);
    f.directive();
    EXPECT_EQ(f.ctx.error_count, 0u);
    EXPECT_NE(f.ctx.using_list, 0);

    DirectiveFixture g;
    g.gap_with_room(ZK_GAP_MIN_FREE);
    g.directive();
    EXPECT_EQ(g.ctx.error_count, 1u);
    // A directive that found no room must leave no entry behind in the list.
    EXPECT_EQ(g.ctx.using_list, 0);
    ASSERT_TRUE(g.ctx.message_text);
    // Built from the stored length, so no terminating zero is needed; the assertion before it
    // keeps a null pointer out of the constructor.
    std::string m(g.ctx.message_text, (size_t)g.ctx.message_length);
    EXPECT_NE(m.find("C1111"), std::string::npos) << m;
}

namespace {

// A front-end compile whose tables stay for the test.
struct Compiled {
    CompileContext* ctx;
    std::string text;
    // text is a writable copy that lives as long as the context, so the compiler can be given a
    // mutable pointer into it.
    explicit Compiled(const char* source) : ctx((CompileContext*)calloc(1, sizeof(CompileContext))), text(source)
    {
        ByteBuffer begin_ir = { 0, 0, 0 };
        ZK_compile_begin(ctx, NULL, &text[0], (int)text.size(), &begin_ir, "svc.cpp", ZK_MODE_FRONT_ONLY,
                         ZK_BUILD_CPU, 0, ZK_BASE_DEFAULT);
        free(begin_ir.data);
        ByteBuffer ir = { 0, 0, 0 };
        ZK_compile_source(ctx, &text[0], (int)text.size(), &ir, 1, NULL, NULL);
        // The generated code is dropped at once; the tests need only the tables in ctx.
        free(ir.data);
    }
    ~Compiled()
    {
        // The context has to be ended before its own block is freed, as ZK_compile_end still works
        // on it.
        ZK_compile_end(ctx, ZK_END_FREE);
        free(ctx);
    }
    int id(const char* name) { return ZK_hashFindA(ctx->name_hash, name, (int)strlen(name)); }
    // The symbol bound to a qualified name given by its components.
    int32_t bound(std::initializer_list<const char*> parts)
    {
        // The count is not checked, so callers may give at most ZK_QUALIFIED_MAX components; the
        // tests use up to three.
        int32_t ids[ZK_QUALIFIED_MAX];
        int n = 0;
        for (const char* p : parts)
            ids[n++] = id(p);
        // Component ids become the id of one qualified name, which then leads to its symbol.
        // Without a positive id there is nothing to look up, and the 0 returned means not found.
        int q = qualified_name_id(ctx, ids, n, false);
        return q > 0 ? name_global_symbol(ctx, q) : 0;
    }
};

// Token text of names joined by "::", with a leading "::" when asked.
std::string qualified_tokens(Compiled& c, std::initializer_list<const char*> parts, bool global)
{
    // For {"geo", "k"} without a leading "::" this gives 5 + 2 + 5 + 1 = 13 bytes.
    std::string t = global ? "::" : "";
    bool first = true;
    for (const char* p : parts) {
        if (!first)
            t += "::";
        first = false;
        int32_t v = c.id(p);
        t += (char)ZK_TOK_NAME;
        // Appended with an explicit length because an id may contain zero bytes; for the same
        // reason the result must be used with its size, never as a C string.
        t.append((const char*)&v, 4);
    }
    return t + ";";
}

}  // namespace

// The namespace services of the inner-function table: a qualified name read
// through the tree, and a name looked up in the namespace of a symbol.
TEST(NamespaceServices, QualifiedNamesAndNamesOfASymbolsNamespace)
{
    // k exists at file level, in geo and in inner, so a lookup in the wrong namespace gives a
    // different symbol instead of none.
    Compiled c("int k = 1;\nnamespace geo {\n    int k = 2;\n    int f();\n    namespace inner { int k = 3; int g(); }\n}\n"
               "namespace alias = geo::inner;\n");
    ASSERT_EQ(c.ctx->error_count, 0u);
    int32_t geo_k = c.bound({"geo", "k"}), inner_k = c.bound({"geo", "inner", "k"});
    int32_t f = c.bound({"geo", "f"}), g = c.bound({"geo", "inner", "g"});
    // 0 means not found, so without this check the comparisons below could pass by matching 0 with
    // 0.
    ASSERT_TRUE(geo_k && inner_k && f && g);

    struct Case {
        std::initializer_list<const char*> parts;
        bool global;
        int32_t expected;
    } cases[] = {
        { {"geo", "k"}, false, geo_k },
        { {"geo", "inner", "k"}, true, inner_k },
        { {"alias", "k"}, false, inner_k },
        { {"geo", "nothing"}, false, 0 },
    };
    for (const Case& k : cases) {
        std::string t = qualified_tokens(c, k.parts, k.global);
        // For an unqualified start the caller has already read the first name: it passes that id
        // and a position just after it. With a leading "::" it passes 0 and starts at the "::"
        // itself. For {"geo", "k"} pos goes from 5 to 12, the ";" of 13 bytes.
        int first = k.global ? 0 : c.id(*k.parts.begin());
        int pos = k.global ? 0 : ZK_TOK_WORD_SIZE;
        char ch = 0;
        int32_t s = ZK_compile_get_namespace_element(c.ctx, t.data(), &pos, (int)t.size(), first, &ch, 0);
        EXPECT_EQ(s, k.expected) << t.size();
        // For the name that is not found only the 0 is checked; where pos and ch end up is left
        // open.
        if (k.expected) {
            EXPECT_EQ(pos, (int)t.size() - 1);  // after the last component, on the ";"
            EXPECT_EQ(ch, ';');
        }
    }
    EXPECT_EQ(c.ctx->error_count, 0u);  // no report was asked for

    // k in the namespace of f is geo's, in that of g inner's; the current namespace stays the file's.
    EXPECT_EQ(ZK_compile_get_nsvar(c.ctx, c.id("k"), f), geo_k);
    EXPECT_EQ(ZK_compile_get_nsvar(c.ctx, c.id("k"), g), inner_k);
    EXPECT_EQ(ZK_compile_get_nsvar(c.ctx, c.id("nothing"), g), 0);
    EXPECT_EQ(c.ctx->current_namespace, 0u);
}
