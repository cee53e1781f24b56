// Statement-level messages and the compile order, through the compile entry
// points as callers reach them: a whole source is preprocessed, walked, its
// bodies compiled entry first, and the rest compiled for their messages only.
// The link step is not run, so both builds' front ends are checked.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "zkcompile.h"

#if defined(_WIN64)
// Feeds whole sources through the compile entry points and checks the numbers and lines of the
// messages, which functions get code, and how the front end copes with broken or very large input.
// A Front compiles in its constructor, and the tests then read what the context holds: counts,
// message text, function records and nesting depths, which must be back at rest after a fault. The
// target follows the bits of the test build. One test goes further and compares the sizes of
// finished images.
static const int test_cpu = ZK_CPU_X64;
#else
static const int test_cpu = ZK_CPU_X32;
#endif

// Owns its context through a bare pointer, so a Front must not be copied: both copies would free
// the same context.
struct Front {
    CompileContext* ctx;
    // What ZK_compile_source returned: 0 for a source without an entry function, 1 for one with
    // main, 3 when main and WinMain are both there.
    int entry = 0;
    explicit Front(const std::string& src, int64_t code_base = ZK_BASE_DEFAULT)
    {
        ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
        // This copy ends with the constructor, so a test may use only what the context itself
        // keeps, not positions in the source text.
        std::string text = src;
        ByteBuffer begin_ir = { 0, 0, 0 };
        ZK_compile_begin(ctx, NULL, &text[0], (int)text.size(), &begin_ir, "stmt.c", ZK_MODE_FRONT_ONLY, test_cpu, 0,
                         code_base);
        free(begin_ir.data);
        ByteBuffer ir = { 0, 0, 0 };
        entry = ZK_compile_source(ctx, &text[0], (int)text.size(), &ir, 1, NULL, NULL);
    }
    // The text pointer is cleared before ZK_compile_end gets the context, so the freed block
    // cannot be met there. The context goes last because ZK_compile_end still works on it.
    ~Front()
    {
        free(ctx->message_text);
        ctx->message_text = NULL;
        ZK_compile_end(ctx, ZK_END_FREE);
        free(ctx);
    }
    std::string messages() const
    {
        // A compile that reported nothing may have no text at all, hence the test for NULL;
        // otherwise the stored length sets the end of the string.
        return ctx->message_text ? std::string(ctx->message_text, (size_t)ctx->message_length) : std::string();
    }
    bool reported(int n) const { return messages().find("C" + std::to_string(n)) != std::string::npos; }
    // The line of the first report of message n, or -1.
    int line_of(int n) const
    {
        std::string m = messages();
        size_t at = m.find("C" + std::to_string(n));
        if (at == std::string::npos)
            return -1;
        // Searches backwards from the number to the bracket that holds the line. In a report that
        // starts with stmt.c(3), atoi begins at the 3 and stops at the closing bracket. Only the
        // first report of the number is looked at.
        size_t open = m.rfind('(', at);
        return open == std::string::npos ? -1 : atoi(m.c_str() + open + 1);
    }
    // True when the function of that name has a function record (it got code).
    bool has_code(const char* name) const
    {
        // An id of 0 means that the name is not in the table, so there is no symbol to look up.
        // The lookup takes id by address and may change it, so the returned symbol is what the
        // records are compared with.
        int id = ZK_hashFindA(ctx->name_hash, name, (int)strlen(name));
        if (!id)
            return false;
        int s = ZK_compile_get_variablename(ctx, &id, 2);
        for (int i = 0; i < ctx->function_record_count; i++)
            if (ctx->function_records[i].function == s)
                return true;
        return false;
    }
};

TEST(StatementMessages, EachFaultGivesItsNumberAtItsLine)
{
    struct Case {
        const char* src;
        int message;
        int line;
    } cases[] = {
        { "int main()\n{\n    goto nowhere;\n    return 0;\n}\n", 2094, 3 },
        { "int main()\n{\nx:\n    goto x;\nx:\n    return 0;\n}\n", 2045, 5 },
        { "int main()\n{\n    break;\n    return 0;\n}\n", 2046, 3 },
        { "int main()\n{\n    switch (1) { case 1: continue; }\n    return 0;\n}\n", 2046, 3 },
        { "int main()\n{\n    case 4: return 0;\n}\n", 2046, 3 },
        { "int main()\n{\n    default: return 0;\n}\n", 2046, 3 },
        // The missing return stands at the line where the body begins.
        { "int f(int x)\n{\n    x = x + 1;\n}\nint main() { return f(1); }\n", 4716, 2 },
        { "int f(int x)\n{\n    if (x)\n        return 1;\n}\nint main() { return f(1); }\n", 4715, 2 },
        { "int f(int x)\n{\n    while (x)\n        if (x > 3) break; else return 1;\n}\n"
          "int main() { return f(1); }\n",
          4715, 2 },
        { "int f(int x)\n{\n    switch (x) { case 1: return 1; }\n}\nint main() { return f(1); }\n", 4715, 2 },
        { "int f(int x)\n{\n    if (x) goto out;\n    return 1;\nout:;\n}\nint main() { return f(1); }\n", 4715, 2 },
        { "int main()\n{\n    int x = 1;\n    switch (x) {\n    case 1: return 1;\n    case 2: return 2;\n"
          "    case 1: return 3;\n    }\n    return 0;\n}\n",
          2196, 7 },
        { "int main()\n{\n    switch (2) { default: break;\n    default: break; }\n    return 0;\n}\n", 2048, 4 },
        { "int main()\n{\n    int y = 2;\n    switch (2) {\n    case y: break;\n    }\n    return 0;\n}\n", 2051, 5 },
        { "int main()\n{\n    char* p = 0;\n    switch (p) { case 1: break; }\n    return 0;\n}\n", 2450, 4 },
        { "int main()\n{\n    switch (1.5) { case 1: break; }\n    return 0;\n}\n", 2450, 3 },
        { "int main()\n{\n    switch (2) {\n    case 1.5: break;\n    }\n    return 0;\n}\n", 2052, 4 },
        { "int main()\n{\n    else return 0;\n}\n", 2181, 3 },
        { "int main()\n{\n    do return 0;\n}\n", 2095, 3 },
        { "int main()\n{\n    switch 1;\n    return 0;\n}\n", 2060, 3 },
        { "int main()\n{\n    static break;\n    return 0;\n}\n", 2632, 3 },
        { "int f(char* p)\n{\n    return p;\n}\nint main() { return 0; }\n", 2440, 3 },
        { "char* f(int i)\n{\n    return i;\n}\nint main() { return 0; }\n", 2440, 3 },
        { "void f(int i)\n{\n    return i;\n}\nint main() { return 0; }\n", 2562, 3 },
        { "int f(int i)\n{\n    return;\n}\nint main() { return 0; }\n", 2561, 3 },
        { "int main()\n{\n    int v = 3;\n    for (int x : v)\n        v++;\n    return 0;\n}\n", 3312, 4 },
        // Bodies that end together on the "}" of an inner compound statement keep the lines after it.
        { "int g;\nint main()\n{\n    for (;;)\n        for (g = 0; g < 1; g += 1)\n        {\n            g = 1;\n"
          "        }\n    zz = 1;\n    return 0;\n}\n",
          2065, 9 },
        { "int g;\nint main()\n{\n    while (g)\n        while (g)\n        {\n            g = 1;\n        }\n\n\n"
          "    zz = 1;\n    return 0;\n}\n",
          2065, 11 },
        { "int g;\nint main()\n{\n    if (g)\n        for (;;)\n        {\n            g = 1;\n        }\nzz = 1;\n"
          "    return 0;\n}\n",
          2065, 9 },
        { "int g;\nint main()\n{\n    for (;;)\n    {\n        for (g = 0; g != 17; ++g)\n            while (g)\n"
          "            {\n                g = 1;\n            }\n        zz = 1;\n    }\n    return 0;\n}\n",
          2065, 11 },
        { "int g;\nint main()\n{\n    if (g)\n        while (g)\n        {\n        }\n    else\n        g = 2;\n"
          "    zz = 1;\n    return 0;\n}\n",
          2065, 10 },
    };
    // Some rows never call the faulty f, so their message must come from the pass that compiles
    // unused bodies for their messages alone.
    for (const Case& c : cases) {
        Front f(c.src);
        EXPECT_TRUE(f.reported(c.message)) << c.src << "\n" << f.messages();
        EXPECT_EQ(c.line, f.line_of(c.message)) << c.src << "\n" << f.messages();
        EXPECT_GT(f.ctx->error_count, 0u) << c.src;
        // A switch and a loop are open in several rows when the fault is met; both depths must
        // return to -1, their value outside any such statement.
        EXPECT_EQ(-1, f.ctx->break_depth) << c.src;
        EXPECT_EQ(-1, f.ctx->case_depth) << c.src;
    }
}

// An endless loop without a break never reaches the end of the function, so no return is missing
// after it; the while row with a break in the table above is the opposite case. The rows with puts
// also show that it needs no declaration in the source.
TEST(StatementMessages, ValidEndingsGiveNoMissingReturn)
{
    const char* sources[] = {
        // Both branches of a final if/else return.
        "int f(int x) { if (x) return 1; else return 0; }\nint main() { return f(1); }\n",
        "int f(int x) { if (x) { return 1; } else if (x > 2) return 2; else { return 0; } }\n"
        "int main() { return f(1); }\n",
        // A final switch with a default, every case returning, dead breaks after the returns.
        "int f(int x) { switch (x) { case 1: return 1; break; default: return 0; break; } }\n"
        "int main() { return f(1); }\n",
        // An endless loop left only by return.
        "int f(int x) { for (;;) { if (x > 9) return x; x++; } }\nint main() { return f(1); }\n",
        "int f(int x) { while (1) { if (x > 9) return x; x++; } }\nint main() { return f(1); }\n",
        // The entry function that runs off its end returns 0.
        "int main() { puts(\"x\"); }\n",
        "int main() { int i; for (i = 0; i < 3; i++) puts(\"x\"); }\n",
    };
    for (const char* src : sources) {
        Front f(src);
        EXPECT_EQ(0u, f.ctx->error_count) << src << "\n" << f.messages();
        EXPECT_TRUE(f.has_code("main")) << src;
    }
}

TEST(StatementMessages, AnUnusedLabelIsAWarningAndTheProgramCompiles)
{
    Front f("int main()\n{\n    int x = 1;\nunused:\n    x = x + 1;\n    return x;\n}\n");
    EXPECT_TRUE(f.reported(2092)) << f.messages();
    // reported finds only the number, so the word in front of it is checked here.
    EXPECT_NE(std::string::npos, f.messages().find("warning C2092")) << f.messages();
    EXPECT_EQ(4, f.line_of(2092));
    EXPECT_EQ(0u, f.ctx->error_count) << f.messages();
    EXPECT_EQ(1, f.ctx->warning_count);
    EXPECT_TRUE(f.has_code("main"));
}

// f returns the address of its own x, which is gone after the return. main also takes the address
// of a local, but only passes it to g while v still exists, so one warning is right and two would
// be wrong.
TEST(StatementMessages, ReturningTheAddressOfALocalIsAWarning)
{
    Front f("int* f(int a)\n{\n    int x = a;\n    return &x;\n}\nint* g(int* p) { return p; }\n"
            "int main() { int v = 1; return *g(&v); }\n");
    EXPECT_TRUE(f.reported(4172)) << f.messages();
    EXPECT_EQ(4, f.line_of(4172));
    EXPECT_EQ(1, f.ctx->warning_count) << f.messages();  // g's parameter is no local address
    EXPECT_EQ(0u, f.ctx->error_count) << f.messages();
}

TEST(CompileOrder, UnusedFunctionsGetNoCodeButTheirErrorsAreReported)
{
    Front clean("int used(int x) { return x + 1; }\nint unused(int x) { return x * 2; }\n"
                "int main() { return used(1); }\n");
    EXPECT_EQ(0u, clean.ctx->error_count) << clean.messages();
    EXPECT_TRUE(clean.has_code("main"));
    EXPECT_TRUE(clean.has_code("used"));
    EXPECT_FALSE(clean.has_code("unused"));
    // main is last in the text, yet its code must start at 0.
    EXPECT_EQ(0, clean.ctx->function_records[0].ir_start);  // the entry body comes first

    // Nothing calls unused, so only the pass over the remaining bodies can find the undeclared
    // name.
    Front faulty("int unused(int x)\n{\n    return missing;\n}\nint main() { return 0; }\n");
    EXPECT_TRUE(faulty.reported(2065)) << faulty.messages();
    EXPECT_EQ(3, faulty.line_of(2065));
    EXPECT_FALSE(faulty.has_code("unused"));
}

TEST(CompileOrder, AModuleCompileKeepsEveryBody)
{
    // The base alone turns this into a module compile. With the default base neither function
    // would get code, since nothing calls them.
    Front f("int helper(int x) { return x * 2; }\nint other(int x) { return x - 1; }\n", ZK_BASE_MODULE);
    EXPECT_EQ(0u, f.ctx->error_count) << f.messages();
    EXPECT_TRUE(f.has_code("helper"));
    EXPECT_TRUE(f.has_code("other"));
    EXPECT_TRUE(f.has_code("main"));  // a module without an entry gets "void main(){}"
}

TEST(CompileOrder, TheEntryKindAndTwoEntriesGive2276)
{
    Front one("int main() { return 0; }\n");
    EXPECT_EQ(1, one.entry);
    EXPECT_FALSE(one.reported(2276));

    // Both entries are recognised, so entry is 3 even though the pair is reported as a fault.
    Front two("int main() { return 0; }\nint WinMain(int a, int b, int c, int d) { return 0; }\n");
    EXPECT_TRUE(two.reported(2276)) << two.messages();
    EXPECT_EQ(3, two.entry);

    // Without an entry nothing needs f, so it gets no record, unlike the functions of a module.
    Front none("int f() { return 0; }\n");
    EXPECT_EQ(0, none.entry);
    EXPECT_EQ(0, none.ctx->function_record_count);
}

// Source text of n nested blocks around one statement.
static std::string nested_blocks(int n)
{
    std::string s = "int main()\n{\n    int x = 0;\n";
    for (int i = 0; i < n; i++)
        s += "{ int y" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    // The innermost statement uses the x of the outermost block, so the name must be found through
    // all the scopes in between.
    s += "x = x + 1;\n";
    for (int i = 0; i < n; i++)
        s += "}\n";
    return s + "    return x;\n}\n";
}

// The 200 ifs all end on the single semicolon of x = 1, so that many bodies must be open at once
// and close together. Together with the next test, which uses 300, this brackets the limit on open
// bodies.
TEST(Limits, DeepBlocksAndLongFunctionsCompile)
{
    Front deep(nested_blocks(200));
    EXPECT_EQ(0u, deep.ctx->error_count) << deep.messages().substr(0, 2000);
    EXPECT_TRUE(deep.has_code("main"));
    EXPECT_EQ(0, deep.ctx->scope_depth);

    std::string ifs = "int main()\n{\n    int x = 0;\n";
    for (int i = 0; i < 200; i++)
        ifs += "if (x < " + std::to_string(i + 1000) + ")\n";
    ifs += "x = 1;\n    return x;\n}\n";
    Front deep_ifs(ifs);
    EXPECT_EQ(0u, deep_ifs.ctx->error_count) << deep_ifs.messages().substr(0, 2000);

    std::string longer = "int main()\n{\n    int x = 0;\n    int y = 1;\n";
    // Each fourth statement is an if, which makes 5000 branches among 15000 additions in one
    // function.
    for (int i = 0; i < 20000; i++)
        longer += i % 4 == 3 ? "if (x > y) y = x;\n" : "x = x + y;\n";
    longer += "    return x;\n}\n";
    Front big(longer);
    EXPECT_EQ(0u, big.ctx->error_count) << big.messages().substr(0, 2000);
    EXPECT_TRUE(big.has_code("main"));
}

// 300 open bodies are past the limit that 200 stay within. The function must be given up as a
// whole, with no record for main and every scope closed, because code that lacked some of the ifs
// would run wrongly.
TEST(Limits, TooManyOpenBodiesAreReportedNotDropped)
{
    std::string ifs = "int main()\n{\n    int x = 0;\n";
    for (int i = 0; i < 300; i++)
        ifs += "if (x < 5)\n";
    ifs += "x = 1;\n    return x;\n}\n";
    Front f(ifs);
    // Nesting too deep, not a claim that memory ran out.
    EXPECT_TRUE(f.reported(4182)) << f.messages().substr(0, 2000);
    EXPECT_FALSE(f.reported(1111)) << f.messages().substr(0, 2000);
    EXPECT_EQ(0, f.ctx->function_record_count);
    EXPECT_EQ(0, f.ctx->scope_depth);
}

TEST(Limits, EveryCutOfAProgramGivesMessagesNotACrash)
{
    const std::string src =
        "int f(int x)\n{\n    int r = 0, i;\n    switch (x) {\n    case 1: r = 1; break;\n"
        "    case 2: case 3: case 4: { int y = 2; r = y; } break;\n    default: r = -1;\n    }\n"
        "    for (i = 0; i < 3; i++) { if (i == 1) continue; r += i; }\n"
        "    do { r--; } while (r > 10);\n    while (r < 0) r++;\n"
        "    if (r) goto done; else r = 5;\ndone:\n    return r;\n}\nint main() { return f(2); }\n";
    // Steps of 3 from 1 pass by the cuts that end on a whole function. src has 361 characters and
    // f closes at 332, so the cuts go from 331 to 334, and the last one, 358, still lacks main's
    // closing brace. That is why an error can be demanded for each cut; a change to the length of
    // src may shift a cut onto a complete program.
    for (size_t cut = 1; cut < src.size(); cut += 3) {
        Front f(src.substr(0, cut));
        EXPECT_EQ(0, f.ctx->scope_depth) << cut;
        EXPECT_EQ(-1, f.ctx->break_depth) << cut;
        EXPECT_EQ(-1, f.ctx->case_depth) << cut;
        EXPECT_GT(f.ctx->error_count, 0u) << src.substr(0, cut);
    }
}

// A "for (i = );" once looped for ever: a statement that stops without moving on
// has the token that stopped it passed over.
TEST(Limits, MangledStatementsGiveMessagesNotACrash)
{
    // The closing bracket stands where the value of i = is expected, and it also ends the head of
    // the for too early, so the rest of the head is read as statements.
    Front stuck("int f(int x)\n{\n    int r = 0, i;\n    for (i = ); i < 3; i++) r += i;\n    return r;\n}\n"
                "int main() { return f(2); }\n");
    EXPECT_TRUE(stuck.reported(2059)) << stuck.messages();
    const std::string src =
        "int f(int x)\n{\n    int r = 0, i;\n    switch (x) {\n    case 1: r = 1; break;\n"
        "    case 2: case 3: { r = 2; } break;\n    default: r = -1;\n    }\n"
        "    for (i = 0; i < 3; i++) { if (i == 1) continue; r += i; }\n"
        "    do { r--; } while (r > 10);\n    if (r) goto done; else r = 5;\ndone:\n    return r;\n}\n"
        "int main() { return f(2); }\n";
    // The characters that open, close and separate statements and expressions, as these upset the
    // nesting most.
    const char pieces[] = "{}();:,=+-*&!?<>[]";
    // A fixed seed gives the same 200 texts in each run, so a failure can be repeated; the text is
    // also printed with the failed check.
    uint32_t seed = 12345;
    for (int round = 0; round < 200; round++) {
        // Each round starts from the intact source, so a text differs from it in at most three
        // places and the changes do not pile up.
        std::string s = src;
        for (int k = 0; k < 3; k++) {
            seed = seed * 1103515245u + 12345u;
            // The shift drops the low bits, which repeat after short periods in a generator of
            // this kind.
            size_t at = (seed >> 8) % s.size();
            seed = seed * 1103515245u + 12345u;
            // sizeof counts the closing zero of the string; the - 1 keeps it from being written
            // into the source.
            s[at] = pieces[(seed >> 8) % (sizeof pieces - 1)];
        }
        Front f(s);
        // The depths are checked but no error is demanded, since a changed character can still
        // leave a valid program.
        EXPECT_EQ(0, f.ctx->scope_depth) << s;
        EXPECT_EQ(-1, f.ctx->break_depth) << s;
        EXPECT_EQ(-1, f.ctx->case_depth) << s;
        EXPECT_EQ(0, f.ctx->symbol_gap_end) << s;
    }
}

#if defined(_WIN64)
// An unused function's code, static locals and literals add nothing to the image.
TEST(CompileOrder, AnUnusedFunctionAddsNothingToTheImage)
{
    const std::string base = "int used(int v) { static int n = 4; return v + n; }\n"
                             "int main() { return used(1); }\n";
    const std::string more = base + "int unused(int v)\n{\n    static int table[500] = { 1, 2, 3 };\n"
                                    "    static char* text = \"a string literal of some length\";\n"
                                    "    switch (v) { case 1: case 2: case 3: return table[v]; }\n"
                                    "    return text[v];\n}\n";
    std::string called = more + "int twice(void) { return unused(2); }\n";
    // The 15 characters of the old call in main give way to a call of twice, which calls unused.
    // used then has no caller left and drops out.
    called.replace(called.find("return used(1);"), 15, "return twice();");
    int lengths[3];
    const std::string* sources[3] = { &base, &more, &called };
    for (int i = 0; i < 3; i++) {
        char* out = NULL;
        // ZK_CC_MODULE with the default base still leaves unused bodies out, unlike the
        // ZK_BASE_MODULE base, so the sizes can show whether unused left anything behind.
        lengths[i] = ZK_cppCompile(&out, sources[i]->c_str(), (int)sources[i]->size(), ZK_CPU_X64 | ZK_CC_MODULE,
                                   "img.c", ZK_BASE_DEFAULT);
        EXPECT_GT(lengths[i], 0) << (out ? out : "");
        free(out);
    }
    // Equal sizes mean that the table, the string, the jump data and the code of unused are all
    // absent. The third image loses used but gains the table of 500 ints, 2000 bytes, so it must
    // still be larger.
    EXPECT_EQ(lengths[0], lengths[1]);
    EXPECT_GT(lengths[2], lengths[1]);  // once called, its code and data are there
}
#endif

// Messages only counted (report mode 1): a warning such as 2092 stays a warning,
// and its mark does not make the next message a warning.
TEST(StatementMessages, CountedWarningsStayWarnings)
{
    Front f("int main() { return 0; }\n");
    // The counts are taken first, so the checks below measure only the two calls made here.
    uint32_t errors = f.ctx->error_count;
    int warnings = f.ctx->warning_count;
    f.ctx->report_mode = ZK_REPORT_COUNT;
    // Marks the next message as a warning. The report of 2092 must use the mark up; if it stayed
    // set, 2094 would also count as a warning and the totals would be two warnings and no error.
    f.ctx->settings.warning_flag = 1;
    ZK_compile_err(2092, f.ctx, 0, 0, 0, 0, 1);
    ZK_compile_err(2094, f.ctx, 0, 0, 0, 0, 1);
    f.ctx->report_mode = ZK_REPORT_ALL;
    EXPECT_EQ(warnings + 1, f.ctx->warning_count);
    EXPECT_EQ(errors + 1, f.ctx->error_count);
    EXPECT_EQ(0, f.ctx->settings.warning_flag);
}
