// Compile life, the reporter with the message file, summaries, z.err and the compile API.
#include <gtest/gtest.h>
#include <stdio.h>

#include "core_support.h"
#include "test_support.h"

// Runs whole compile lives on a local context: a begin call sets it up, ZK_compile_err appends to
// its message text, and ZK_compile_end closes it and, by its end type, drops the text or leaves it
// for the test to free. Tests of single reports note message_length first and compare just what
// was added after it. The rest check the closing summary, z.err in the ZK_path() directory, the
// lookup of message entries by number, and ZK_cppCompile, which hands its result back through a
// pointer.
static std::string progdir() { return ZK_path(); }
static std::string zerr_path() { return progdir() + "z.err"; }

// False means that z.err could not be read, and `out` is then left alone. Tests that expect no
// file rely on this result.
static bool zerr_read(std::string& out)
{
    std::vector<unsigned char> data;
    if (!read_file(zerr_path(), data))
        return false;
    out.assign(data.begin(), data.end());
    return true;
}

TEST(CompileLife, EmptySourceAtOwnBaseEndsClean)
{
    struct Case { int mode; bool banner; bool summary; };
    // Mode 3 prints nothing but still collects the text, summary included.
    const Case cases[] = { { 0, true, true }, { 1, false, false }, { 3, false, true } };
    for (const Case& c : cases) {
        CompileContext ctx;
        begin_own(&ctx, "empty.cpp", c.mode);
        EXPECT_EQ(0u, ctx.error_count) << c.mode;
        EXPECT_EQ(&ctx, ctx.root);
        EXPECT_EQ(64, ctx.settings.bit_width);
        EXPECT_EQ(8, ctx.target.pointer_size);
        EXPECT_EQ(0, ctx.current_file);
        EXPECT_EQ(1, ctx.current_line);
        ZK_compile_end(&ctx, ZK_END_CALLER);
        std::string text = message_of(&ctx);
        EXPECT_EQ(c.banner, text.find(std::string(ZK_author()) + "\n\n") == 0) << c.mode << text;
        // The newline must follow the name directly, so the summary line "empty.cpp - compiled
        // OK." cannot stand in for the name line in mode 3.
        EXPECT_EQ(c.mode != 3, text.find("empty.cpp\n") != std::string::npos) << c.mode;
        EXPECT_EQ(c.summary, text.find("empty.cpp - compiled OK.\n") != std::string::npos) << c.mode << text;
        EXPECT_EQ(std::string::npos, text.find("error(s)"));
        free(ctx.message_text);
    }
}

TEST(CompileLife, TargetFollowsCpuCode)
{
    struct Case { int cpu; int width; int pointer; int add; };
    // The vm target has the type set of the library's own build.
#if defined(_WIN64)
    const Case vm = { ZK_CPU_VM, 64, 8, 63 };
#else
    const Case vm = { ZK_CPU_VM, 32, 4, 48 };
#endif
    // In the last row, 9 is a cpu code without a target: width, pointer size and add code all stay
    // 0, and the compile must still begin and end normally.
    const Case cases[] = { { ZK_CPU_X64, 64, 8, 63 }, { ZK_CPU_X32, 32, 4, 48 }, { ZK_CPU_X16, 16, 2, 48 },
                           vm, { 9, 0, 0, 0 } };
    for (const Case& c : cases) {
        CompileContext ctx;
        char src[1] = { 0 };
        ByteBuffer ir = { 0, 0, 0 };
        ZK_compile_begin(&ctx, NULL, src, 0, &ir, "t.cpp", 1, c.cpu, 0, TEST_OWN_BASE);
        EXPECT_EQ(c.width, ctx.settings.bit_width) << c.cpu;
        EXPECT_EQ(c.pointer, ctx.target.pointer_size) << c.cpu;
        EXPECT_EQ(c.add, ctx.target.ir_add_pointer) << c.cpu;
        // Only the 16-bit row expects alignment 1. The row with width 0 expects 16 like the
        // others.
        EXPECT_EQ(c.width == 16 ? 1 : 16, ctx.code_alignment);
        ZK_compile_end(&ctx, ZK_END_FREE);
        // ZK_END_FREE releases the text and clears the pointer, so these rows have nothing left to
        // free.
        EXPECT_EQ(nullptr, ctx.message_text);
    }
}

TEST(CompileLife, KeywordsAreInternedWithTheirIds)
{
    CompileContext ctx;
    begin_own(&ctx, "k.cpp", 1);
    // The result is a byte offset from the start of the hash, and 0 means not found. The assert
    // stops the test before an offset of 0 would be used for the read below.
    int id = ZK_hashFindA(ctx.name_hash, "while", 5);
    ASSERT_NE(0, id);
    EXPECT_EQ(0x40000045, *(int32_t*)((char*)ctx.name_hash + id + ZK_HASH_ID_VALUE2));
    ZK_compile_end(&ctx, ZK_END_FREE);
}

TEST(CompileLife, DefaultBaseRestsOnTheSavedState)
{
    CompileContext ctx;
    char src[1] = { 0 };
    ByteBuffer ir = { 0, 0, 0 };
    ZK_compile_begin(&ctx, NULL, src, 0, &ir, "d.cpp", 1, ZK_CPU_X64, 0, ZK_BASE_DEFAULT);
    // ZK_BASE_DEFAULT is a request, not a final base: begin replaces it with ZK_BASE_STATE.
    EXPECT_EQ(ZK_BASE_STATE, ctx.code_base);
    EXPECT_EQ(0u, ctx.error_count) << message_of(&ctx);
    ZK_compile_end(&ctx, ZK_END_FREE);
    // The buffer was handed to begin by the test and stays the test's to free after the end call.
    free(ir.data);
}

TEST(Reporter, MessageLineAndKinds)
{
    CompileContext ctx;
    begin_own(&ctx, "r.cpp", 1);
    int label = intern(&ctx, "here");
    struct Case { int warning; int pre; const char* kind; };
    // The warning flag outranks preprocessing: with both set the kind is "warning", and "preErr"
    // appears only when preprocessing is set alone.
    const Case cases[] = { { 0, 0, "error" }, { 1, 0, "warning" }, { 0, 1, "preErr" }, { 1, 1, "warning" } };
    for (const Case& c : cases) {
        int start = ctx.message_length;
        ctx.settings.warning_flag = (uint8_t)c.warning;
        ctx.settings.preprocessing = (uint8_t)c.pre;
        ZK_compile_err(2045, &ctx, label, 7, 0, 0, 12);
        std::string line = message_of(&ctx).substr((size_t)start);
        EXPECT_EQ(progdir() + "r.cpp (12):" + c.kind + " C2045: label 'here' is defined twice\r\n", line);
        // The reporter clears the flag after each message, so a caller has to set it again before
        // every warning.
        EXPECT_EQ(0, ctx.settings.warning_flag);
    }
    // Four reports: "error" and "preErr" both count as errors, the two with the flag set count as
    // warnings.
    EXPECT_EQ(2u, ctx.error_count);
    EXPECT_EQ(2, ctx.warning_count);
    // A line below 0 is the current line.
    ctx.settings.preprocessing = 0;
    ctx.current_line = 33;
    int start = ctx.message_length;
    ZK_compile_err(1020, &ctx, 0, 0, 0, 0, -1);
    EXPECT_EQ(progdir() + "r.cpp (33):error C1020: #endif without #if\r\n", message_of(&ctx).substr((size_t)start));
    ZK_compile_end(&ctx, ZK_END_FREE);
}

TEST(Reporter, FileNamesCutAndPlaced)
{
    // A full path is shown as given, a name is cut at '?', and a relative name gets the program
    // directory in front.
    struct Case { const char* name; std::string shown; };
    const Case cases[] = {
        { "c:/src/a.cpp", "c:/src/a.cpp" },
        { "c:/src/b.cpp?x=1", "c:/src/b.cpp" },
        { "sub/c.cpp", progdir() + "sub/c.cpp" },
    };
    for (const Case& c : cases) {
        CompileContext ctx;
        begin_own(&ctx, c.name, 1);
        int start = ctx.message_length;
        ZK_compile_err(1019, &ctx, 0, 0, 0, 0, 2);
        EXPECT_EQ(c.shown + " (2):error C1019: #else without #if\r\n", message_of(&ctx).substr((size_t)start));
        ZK_compile_end(&ctx, ZK_END_FREE);
    }
}

TEST(Reporter, ReportModesCountOrIgnore)
{
    CompileContext ctx;
    begin_own(&ctx, "m.cpp", 1);
    int before = ctx.message_length;
    // The mode is changed on a live context, and each report below reads it afresh. The counters
    // and the text length are compared once, after all three reports.
    ctx.report_mode = ZK_REPORT_COUNT;
    ZK_compile_err(1020, &ctx, 0, 0, 0, 0, 1);
    EXPECT_EQ(1u, ctx.error_count);
    ctx.report_mode = ZK_REPORT_NONE;
    ZK_compile_err(1020, &ctx, 0, 0, 0, 0, 1);
    ctx.settings.warning_flag = 1;
    ctx.report_mode = 5;
    ZK_compile_err(1020, &ctx, 0, 0, 0, 0, 1);
    // Only the first report counted. ZK_REPORT_NONE and the mode value 5 leave both counters
    // alone, even with the warning flag set.
    EXPECT_EQ(1u, ctx.error_count);
    EXPECT_EQ(0, ctx.warning_count);
    // Not even the counted report added text.
    EXPECT_EQ(before, ctx.message_length);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

TEST(Reporter, NotesFollowTheMessage)
{
    CompileContext ctx;
    begin_own(&ctx, "n.cpp", 1);
    // Declaration note of a symbol ("see"), and the enclosing-function note.
    int f = make_symbol(&ctx, "work", ZK_TC_INT, ZK_TC_INT, ZK_SF_FUNCTION | ZK_SF_DEFINED, -1);
    int start = ctx.message_length;
    ZK_compile_err(2536, &ctx, f, 0, 0, 0, 9);
    // A note starts with a bare newline and eight blanks, and the CR LF comes once, after the last
    // note. The (3) is the place recorded in the symbol, while (9) is the line passed to the
    // reporter.
    EXPECT_EQ(progdir() + "n.cpp (9):error C2536: 'work': an array cannot be captured by value"
                          "\n        see n.cpp (3): int work()\r\n",
              message_of(&ctx).substr((size_t)start));
    ctx.current_function = f;
    ctx.message_context = (int32_t)(0 | (40 << ZK_POS_FILE_BITS));
    start = ctx.message_length;
    ZK_compile_err(1020, &ctx, 0, 0, 0, 0, 41);
    EXPECT_EQ(progdir() + "n.cpp (41):error C1020: #endif without #if"
                          "\n        in function n.cpp (40): int work()\r\n",
              message_of(&ctx).substr((size_t)start));
    ZK_compile_end(&ctx, ZK_END_FREE);
}

TEST(Reporter, TextArgumentsAndUnknownNumbers)
{
    CompileContext ctx;
    begin_own(&ctx, "u.cpp", 1);
    // A text argument where the entry has %s; a number without an entry prints "C" and the number.
    int start = ctx.message_length;
    // The arguments are 64-bit integers, so a text travels as a pointer cast to int64_t. The
    // message entry decides whether it is read as one.
    ZK_compile_err(1083, &ctx, (int64_t)(intptr_t)"missing.h", 0, 0, 0, 4);
    ZK_compile_err(1234, &ctx, 5, 6, 7, 8, 4);
    EXPECT_EQ(progdir() + "u.cpp (4):error C1083: cannot open include file 'missing.h'\r\n" + progdir() +
                  "u.cpp (4):error C1234\r\n",
              message_of(&ctx).substr((size_t)start));
    // The number without an entry counts as an error too, and its four arguments are not shown.
    EXPECT_EQ(2u, ctx.error_count);
    ZK_compile_end(&ctx, ZK_END_FREE);
}

TEST(Summary, LinesByCounts)
{
    struct Case { int errors; int warnings; const char* tail; };
    // Warnings alone give both a count line and the OK line. One error is enough to drop the OK
    // line, and the warning part appears only when there are warnings.
    const Case cases[] = {
        { 0, 0, "s.cpp\ns.cpp - compiled OK.\n" },
        { 2, 0, "\ns.cpp - 2 error(s)\n" },
        { 0, 2, "\ns.cpp - 0 error(s), 2 warning(s)\ns.cpp - compiled OK.\n" },
        { 1, 3, "\ns.cpp - 1 error(s), 3 warning(s)\n" },
    };
    for (const Case& c : cases) {
        CompileContext ctx;
        begin_own(&ctx, "s.cpp", 0);
        ctx.report_mode = ZK_REPORT_COUNT;  // counted without text
        for (int i = 0; i < c.errors; i++)
            ZK_compile_err(1020, &ctx, 0, 0, 0, 0, 1);
        ctx.warning_count = c.warnings;
        // The report mode is still ZK_REPORT_COUNT here, yet the summary is written: the mode
        // silences reports, not the closing lines.
        ZK_compile_end(&ctx, ZK_END_CALLER);
        std::string text = message_of(&ctx);
        ASSERT_GE(text.size(), strlen(c.tail));
        // Only the end of the text is compared, since mode 0 puts a banner in front.
        EXPECT_EQ(c.tail, text.substr(text.size() - strlen(c.tail))) << c.errors << " " << c.warnings;
        free(ctx.message_text);
    }
}

TEST(Summary, ErrorFileByEndType)
{
    struct Case { int end_type; bool written; bool summary; };
    // Types 0 and 4 write z.err, types 1 to 3 keep the text in the context, and type 5 does
    // neither. Of these, only 0 and 3 add the summary.
    const Case cases[] = { { 0, true, true }, { 1, false, false }, { 2, false, false }, { 3, false, true },
                           { 4, true, false }, { 5, false, false } };
    for (const Case& c : cases) {
        // Removed before each row, or a file written by an earlier end type would pass for this
        // one's.
        remove(zerr_path().c_str());
        CompileContext ctx;
        begin_own(&ctx, "e.cpp", 0);
        // This end type expects a context that ZK_compile_close_err has already closed, so the
        // close has to come first.
        if (c.end_type == ZK_END_CLOSED)
            ZK_compile_close_err(&ctx);
        ZK_compile_end(&ctx, c.end_type);
        std::string file;
        EXPECT_EQ(c.written, zerr_read(file)) << c.end_type;
        if (c.written) {
            EXPECT_EQ(c.summary, file.find("e.cpp - compiled OK.") != std::string::npos) << c.end_type;
        }
        bool kept = c.end_type >= 1 && c.end_type <= 3;
        EXPECT_EQ(kept, ctx.message_text != NULL) << c.end_type;
        // Where the text was not kept the pointer is NULL, so it must not be read here. The free
        // below accepts NULL.
        if (kept) {
            EXPECT_EQ(c.summary, message_of(&ctx).find("e.cpp - compiled OK.") != std::string::npos);
        }
        free(ctx.message_text);
    }
}

TEST(Summary, EndAfterCloseFreesNothingTwice)
{
    CompileContext ctx;
    begin_own(&ctx, "twice.cpp", 1);
    // Gives the symbol tables something to hold, so that the close has real memory to release.
    make_symbol(&ctx, "a", ZK_TC_INT, ZK_TC_INT, 0, 0);
    ZK_compile_close_err(&ctx);
    // The close clears the pointers it frees. That is what lets the end call that follows run over
    // the same context without freeing them again.
    EXPECT_EQ(nullptr, ctx.symbol_key_hash);
    ZK_compile_end(&ctx, ZK_END_CLOSED);
    EXPECT_EQ(nullptr, ctx.symbol_store);
    EXPECT_EQ(nullptr, ctx.name_hash);
    free(ctx.message_text);
}

TEST(MessageFile, LinesByNumber)
{
    char buf[256];
    struct Case { int n; const char* text; };
    // Message entries carry a "C" prefix with their number, but 6000 is the text of a note and has
    // none. Numbers out of range (0, -3, 10000) and the unused 1234 give an empty text and length
    // 0.
    const Case cases[] = {
        { 2045, "C2045: label '%s' is defined twice" },
        { 6000, "see %s (%d): %s" },
        { 0, "" }, { 10000, "" }, { -3, "" }, { 1234, "" },
    };
    for (const Case& c : cases) {
        int n = ZK_GetMsgLine(c.n, buf, sizeof buf);
        EXPECT_EQ((int)strlen(c.text), n) << c.n;
        EXPECT_STREQ(c.text, buf) << c.n;
    }
    // A short buffer takes no prefix below 7 characters and is cut.
    EXPECT_EQ(5, ZK_GetMsgLine(2045, buf, 6));
    // Six bytes hold five characters and the terminator, so "label '%s'..." ends after "label".
    EXPECT_STREQ("label", buf);
    EXPECT_EQ(0, ZK_GetMsgLine(2045, buf, 0));
}

TEST(CompileApi, QuietAndLoudCompilesOfAText)
{
    struct Case { uint32_t flags; bool banner; bool summary; };
    // The high bit turns on the banner and the summary. The file name and the error line are
    // expected with and without it.
    const Case cases[] = { { 4, false, false }, { 4 | 0x40000000u, true, true } };
    for (const Case& c : cases) {
        // Known contents, so that a write by the failing compile would show.
        write_file(zerr_path(), "before", 6);
        char* out = NULL;
        // A compile with an error yields no image and leaves z.err alone.
        const char* text_in = "int main(){ return undeclared_name; }";
        int n = ZK_cppCompile(&out, text_in, (int)strlen(text_in), c.flags, "api.cpp", ZK_BASE_MODULE);
        // A result of 0 with a non-null `out` means that `out` holds the messages instead of an
        // image. The caller frees it either way.
        EXPECT_EQ(0, n);
        ASSERT_NE(nullptr, out);
        std::string text(out);
        EXPECT_EQ(c.banner, text.find(ZK_author()) == 0) << text;
        EXPECT_NE(std::string::npos, text.find("api.cpp\n"));
        EXPECT_NE(std::string::npos, text.find(":error C")) << text;
        EXPECT_EQ(c.summary, text.find(" error(s)") != std::string::npos) << text;
        EXPECT_EQ(c.summary, text.find("api.cpp - ") != std::string::npos) << text;
        free(out);
        std::string file;
        ASSERT_TRUE(zerr_read(file));
        EXPECT_EQ("before", file);  // a failing compile leaves z.err as it was
    }
}

TEST(CompileApi, MissingFileCompilesAnEmptySource)
{
    // With length 0 and no file name, the source argument itself names the file, as the message
    // text checked at the end shows.
    char* out = NULL;
    int n;
    // An empty source has no entry function: a library module (where this
    // build generates code), but no program.
#if defined(_WIN64)
    n = ZK_cppCompile(&out, "no_such_file.cpp", 0, 4, NULL, ZK_BASE_MODULE);
    EXPECT_GT(n, 0);
    free(out);
    // Cleared so that the next call does not start with a pointer already freed.
    out = NULL;
#endif
    n = ZK_cppCompile(&out, "no_such_file.cpp", 0, 4 | ZK_CC_MODULE, NULL, ZK_BASE_DEFAULT);
    EXPECT_EQ(0, n);
    ASSERT_NE(nullptr, out);
    EXPECT_NE(std::string::npos, std::string(out).find("no_such_file.cpp")) << out;
    free(out);
}

// Arguments rendered by the rule of their number: names, symbols, types, characters.
TEST(Reporter, ArgumentsByMessageRule)
{
    CompileContext ctx;
    begin_own(&ctx, "args.cpp", 1);
    int m = make_symbol(&ctx, "main", ZK_TC_INT, ZK_TC_INT, ZK_SF_FUNCTION | ZK_SF_DEFINED, -1);
    int w = make_symbol(&ctx, "wmain", ZK_TC_INT, ZK_TC_INT, ZK_SF_FUNCTION | ZK_SF_DEFINED, -1);
    int v = make_symbol(&ctx, "count", ZK_TC_INT, ZK_TC_INT, 0, 0x40);
    // C2440 takes pointers to attribute records, whereas C2276 takes the symbols themselves, so
    // both forms are prepared here.
    AttrRecord av, aw;
    ZK_compile_parapos_to_pattr(&ctx, v, &av, 0);
    ZK_compile_parapos_to_pattr(&ctx, w, &aw, 0);
    struct Case { int n; int64_t a1, a2, a3, a4; std::string text; };
    // The same slot can mean different things by number and value. For C2059 the third argument is
    // a character ('%') or an operator code (14 shows "=="), unless a text comes first. For C2440
    // a zero first argument shows as 'initializer-list'. In the C2664 row the low 16 bits of 3 |
    // (2 << 16) give the argument number 3.
    const Case cases[] = {
        { 2276, w, m, 0, 0, "C2276: 'wmain' and 'main': a program has only one entry function"
                            "\n        see args.cpp (3): main" },
        { 2143, (int64_t)(intptr_t)"x", ';', 7, 0, "C2143: syntax error: ';' expected before 'x'" },
        { 2440, (int64_t)(intptr_t)&av, (int64_t)(intptr_t)&aw, 16, 1522,
          "C2440: '=': cannot convert from 'int count' to 'int wmain()'"
          "\n        see args.cpp (3): int count\n        see args.cpp (3): int wmain()" },
        { 2440, 0, (int64_t)(intptr_t)&av, 4, 9,
          "C2440: '%': cannot convert from 'initializer-list' to 'int count'"
          "\n        see args.cpp (3): int count" },
        { 2059, 0, 0, '%', 12, "C2059: syntax error near '%'" },
        { 2059, 0, 0, 14, 12, "C2059: syntax error near '=='" },
        { 2059, (int64_t)(intptr_t)"return", 0, 0, 1299, "C2059: syntax error near 'return'" },
        { 2612, '%', 0, 0, 0, "C2612: '%' is not allowed here" },
        { 2664, 0, 0, m, 3 | (2 << 16), "C2664: 'int main()': argument 3 cannot be converted from '' to '...'" },
    };
    for (const Case& c : cases) {
        int start = ctx.message_length;
        ZK_compile_err(c.n, &ctx, c.a1, c.a2, c.a3, c.a4, 5);
        // Notes are part of the expected text, and the single CR LF closes message and notes
        // together.
        std::string expect = std::string(ZK_path()) + "args.cpp (5):error " + c.text + "\r\n";
        EXPECT_EQ(expect, message_of(&ctx).substr((size_t)start)) << c.n;
    }
    ZK_compile_end(&ctx, ZK_END_FREE);
}
