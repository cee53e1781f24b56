// Preprocessor: conditionals and their limits, include forms and their
// failures, pragmas, assembler blocks, the file-size constant, data-file
// references, predefined macros of each build, and CR LF sources.
#include <windows.h>

#include "preprocessor_support.h"

namespace {

TEST_F(Pre, ConditionalTypesAndMessages)
{
    // A message of 0 means that the error count has to stay 0; another value has to be among those
    // reported. The tokens are compared in both cases, so a row also fixes what is left of the
    // text after an error.
    struct Case { const char* src; const char* tokens; int message; };
    // In the row with unknown_name both names count as 0, so the #elif is tried and gives b. E
    // expands to nothing, which leaves 1 as the condition. An unknown directive inside a skipped
    // group is not reported.
    const Case cases[] = {
        { "#if 1LL\na\n#endif\n", "a", 0 },                 // a 64-bit condition counts
        { "#if 0x100000000LL\na\n#endif\n", "a", 0 },
        { "#if 0x100000000 > 1\na\n#endif\n", "a", 0 },    // compared: an int
        { "#if 65 == 'A'\na\n#endif\n", "a", 0 },
        { "#if -1 < 0u\na\n#else\nb\n#endif\n", "b", 0 },  // -1 becomes unsigned
        // Conditions compute in the 64-bit types, as C's #if does.
        { "#if 0xFFFFFFFFu + 1 == 0x100000000 && 2147483647 + 1 > 0\na\n#endif\n", "a", 0 },
        { "#if 1.5\na\n#endif\n", "", 1017 },
        { "#if 1 ? 2 : 3LL\na\n#endif\n", "a", 0 },
        { "#if 1\n#elif 1LL\n#endif\n", "", 0 },            // not evaluated after a taken branch
        { "#define E\n#if E 1\na\n#endif\n", "a", 0 },
        { "#ifdef X\n#elif defined X\n#else\nc\n#endif\n", "c", 0 },
        { "a # if 1\n", "a", 2014 },
        { "#if 1\n#else\n#elif 1\n#endif\n", "", 1070 },
        { "#if 0\n#bogus\n#endif\n", "", 0 },
        { "#if unknown_name || int\na\n#elif true && !false\nb\n#endif\n", "b", 0 },
        { "\n#if __LINE__ == 2\na\n#endif\n", "a", 0 },
    };
    for (const Case& c : cases) {
        // Starts afresh for each row; macros and the error count of the row before would otherwise
        // decide this one.
        begin();
        run(c.src);
        EXPECT_EQ(c.tokens, text()) << c.src;
        if (c.message)
            EXPECT_TRUE(reported(c.message)) << c.src << ": " << messages();
        else
            EXPECT_EQ(0u, ctx.error_count) << c.src << ": " << messages();
    }
}

TEST_F(Pre, ConditionalNestingStopsAtItsLimit)
{
    // 254 levels are kept; more are refused with a message, not a wrapped depth.
    std::string ok, deep;
    // Each level is opened and later closed by its own line, with x in the innermost, so x comes
    // out only if all 254 levels are held and taken.
    for (int i = 0; i < 254; i++)
        ok += "#if 1\n";
    ok += "x\n";
    for (int i = 0; i < 254; i++)
        ok += "#endif\n";
    run(ok);
    EXPECT_EQ("x", text());
    EXPECT_EQ(0u, ctx.error_count) << messages().substr(0, 300);
    // Two levels over the limit, all of them false and never closed. A depth kept in eight bits
    // would be back at 0 after 256 levels and let the y through.
    for (int i = 0; i < 256; i++)
        deep += "#if 0\n";
    begin();
    run(deep + "y\n");
    EXPECT_TRUE(reported(4182)) << messages().substr(0, 300);
    // The refused levels must not end the skipping: y still lies inside false groups.
    EXPECT_EQ("", text());
}

TEST_F(Pre, CrLfAndLfGiveTheSameStreamAndMessages)
{
    // Gathers the places where a line end matters: a skipped group, a string continued with a
    // backslash, directives, and a comment over two lines. The unknown directive, the macro call
    // with too few arguments and the #if left open make messages, so their line numbers are
    // compared too.
    const char* source =
        "#define F(a, b) a ## b\n#if 0\nskip\n#else\nF(x, y) 'ab' \"s\\\n t\"\n#endif\n"
        "#bogus\n#if 1\n#define G(x) #x\nG( 1  +  2 ) F(1)\n/* c\n c */ z\n";
    std::string lf = source, crlf;
    // Puts a CR before each LF and changes nothing else; the backslash in the string is then
    // followed by CR LF and must still join the lines.
    for (char c : lf) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    run(lf);
    // Copied before the second run replaces the stream and the messages. The explicit length keeps
    // zero bytes inside the stream, at which a plain C string would end.
    std::string stream_lf(data, (size_t)len), messages_lf = messages();
    std::vector<Token> tokens_lf = own_tokens();
    begin();
    run(crlf);
    EXPECT_EQ(stream_lf, std::string(data, (size_t)len));
    EXPECT_EQ(messages_lf, messages());
    EXPECT_TRUE(reported(1021) && reported(4003) && reported(1070)) << messages();
    std::vector<Token> t = own_tokens();
    ASSERT_EQ(tokens_lf.size(), t.size());
    EXPECT_EQ(13, t.back().line);
    // Messages after #line carry the new numbers.
    begin();
    run("#line 50\n\n#bogus\n");
    EXPECT_NE(std::string::npos, messages().find("pp.cpp (51):preErr C1021")) << messages();
}

TEST_F(Pre, PredefinedMacrosOfThisBuild)
{
    begin("b.cpp");
    ByteBuffer ir = { 0, 0, 0 };
    static char empty[1] = { 0 };
    // The fixture has already begun a compile on this context; it is ended before the direct call
    // below begins another.
    ZK_compile_end(&ctx, ZK_END_FREE);
    // The caller names no CPU: the build's own target.
    ZK_compile_begin(&ctx, NULL, empty, 0, &ir, "b.cpp", 1, 0, 0, TEST_OWN_BASE);
    free(ir.data);
    ctx.body_text_used = 1;
    // A name that is no macro comes out unchanged, which shows that size_t and intptr_t are not
    // macros in either build.
    run("_WIN64 size_t intptr_t ZKcpu _ZK64 _ZK32 ZKC", "b.cpp");
#if defined(_WIN64)
    // The letter i marks an integer constant. The builds differ in _WIN64, which stays a bare name
    // in the other one, in ZKcpu, and in _ZK64 and _ZK32, which swap 1 and 0.
    EXPECT_EQ("i1 size_t intptr_t i4 i1 i0 i22000118", text());
#else
    EXPECT_EQ("_WIN64 size_t intptr_t i3 i0 i1 i22000118", text());
#endif
}

TEST_F(Pre, RenderedTokens)
{
    struct Case { const char* src; const char* rendered; };
    // Tokens are written back with a space only where two would run together, and values in a
    // fixed form, not as they were typed: 'a' becomes 97, 1e20 becomes 1.0e+020, and 5000000000
    // becomes 16 hexadecimal digits with LL. Neighbouring strings are joined and take the U prefix
    // if one part has it.
    const Case cases[] = {
        { "int x = 1;", "int x=1;" },
        { "return a+b*2.5;", "return a+b*2.5;" },
        { "double d = 2.0, e = 1e20;", "double d=2.0,e=1.0e+020;" },
        { "char* s = \"q\\\"t\\n\";", "char*s=\"q\\\"t\\n\";" },
        { "L\"w\" 'a' L'b' 0x80000000 5000000000", "L\"w\"97 L'b'0x80000000 0x000000012a05f200LL" },
        { "unsigned _int64 v;", "unsigned _int64 v;" },
        { "U\"w\" U'c' \"a\" U\"b\" u\"c\"", "U\"w\"0x63 U\"abc\"" },
    };
    for (const Case& c : cases) {
        begin();
        run(c.src);
        // The source's own part: after the prelude's typedefs.
        int from = 0, semis = 0;
        // Leaves from just behind the last semicolon of the prelude. The constant must equal the
        // number of semicolons there, or the rendered text starts too early or too late.
        while (from < len && semis < TEST_PRELUDE_TYPEDEFS)
            semis += data[from++] == ';';
        char out[512];
        int n = ZK_compile_pre_code(&ctx, out, sizeof out, data + from, len - from, 1);
        std::string r(out, (size_t)n);
        // Blanks and line ends around the text are not part of what is compared.
        while (!r.empty() && (r[0] == ' ' || r[0] == '\n'))
            r.erase(0, 1);
        while (!r.empty() && (r.back() == ' ' || r.back() == '\n'))
            r.pop_back();
        EXPECT_EQ(c.rendered, r) << c.src;
    }
    // Macro bodies render their parameters, pastes and built-in names.
    begin();
    // The stored body does not keep the parameter names: x and y come back as aa and bb, by
    // position.
    run("#define F(x, y) #x x##y __LINE__ + 1\n");
    // The result is the record's offset in macro_store; the assertion stops the test before a
    // macro that was not found is used as one.
    int32_t rec = pp_macro_of(&ctx, ZK_hashFindA(ctx.name_hash, "F", 1));
    ASSERT_GT(rec, 0);
    MacroRecordHead h = pp_macro_head(&ctx, rec);
    char body[128];
    // The body starts ZK_MACRO_HEAD bytes after the record, and its length comes from the head,
    // not from a terminator.
    int bn = ZK_compile_pre_code(&ctx, body, sizeof body, ctx.macro_store + rec + ZK_MACRO_HEAD, h.body_length, 0);
    EXPECT_EQ("aa aa##bb __LINE__+1", std::string(body, (size_t)bn));
    // An item that does not fit is left out and the next call goes on after it.
    begin();
    run("abcdef gh");
    int from = 0, semis = 0;
    while (from < len && semis < TEST_PRELUDE_TYPEDEFS)
        semis += data[from++] == ';';
    // Moves on to the tag byte of the first name, abcdef.
    while ((unsigned char)data[from] != ZK_TOK_NAME)
        from++;
    // Room for three characters and the terminator: too small for abcdef, exactly enough for a
    // space and gh.
    char small[4];
    int wb = 0, p = from;
    EXPECT_EQ(0, ZK_compile_pre_get_item(&ctx, small, sizeof small, data, &p, &wb, 0));
    // The position moves past the five bytes of the name although nothing was written, so a caller
    // that loops cannot stay on an item that does not fit.
    EXPECT_EQ(from + 5, p);
    // The two calls are added because the sum is the same whichever of them delivers the text.
    EXPECT_EQ(3, ZK_compile_pre_get_item(&ctx, small, sizeof small, data, &p, &wb, 0) +
                     ZK_compile_pre_get_item(&ctx, small, sizeof small, data, &p, &wb, 0));
    EXPECT_STREQ(" gh", small);
}

TEST(PreRender, StringLiteralEscapes)
{
    // The bytes are a std::string with a given length, since some rows hold a zero byte that would
    // end a plain literal. "\0" "7" is written in two parts so that the compiler does not read it
    // as one octal escape.
    struct Case { std::string bytes; const char* quoted; };
    const Case cases[] = {
        { "plain", "\"plain\"" },
        { std::string("\0\1x", 3), "\"\\0\\1x\"" },
        { std::string("\0" "7", 2), "\"\\0007\"" },   // a digit after it would join the escape
        { "\a\b\t\n\v\f\r", "\"\\a\\b\\t\\n\\v\\f\\r\"" },
        { "\"'?\\", "\"\\\"\\'\\?\\\\\"" },
        { "", "\"\"" },
    };
    for (const Case& c : cases) {
        char* out = NULL;
        // The function allocates the text and returns its length without the terminator; the
        // caller frees it, here once for each row.
        int n = ZK_Precompile_get_str_from_buffer(NULL, c.bytes.data(), (int)c.bytes.size(), &out);
        ASSERT_NE(nullptr, out);
        EXPECT_EQ(c.quoted, std::string(out, (size_t)n));
        EXPECT_EQ(0, out[n]);
        free(out);
    }
}

TEST(PreKeywordReadOnly, ComparesWithoutWriting)
{
    // The text lies in read-only memory: a NUL written after it would fault.
    static const char* const text = "definesomething";
    // Zero is a match, not a failure; a text that matches no keyword gives -1. Only the given
    // length counts, so the six characters of define match although more text follows.
    EXPECT_EQ(0, ZK_pre_keyword(text, 6));
    EXPECT_EQ(-1, ZK_pre_keyword(text, 8));
    EXPECT_EQ(11, ZK_pre_keyword("pragma", 6));
    // A mere beginning of a keyword is not a match.
    EXPECT_EQ(-1, ZK_pre_keyword("pragm", 5));
}

TEST_F(Pre, AssemblerBlocks)
{
    // The suffixes h, b and d make numbers only inside assembler text: 0FFh is 15 * 16 + 15 = 255
    // and 101b is 4 + 1 = 5, whereas afterwards 0FFh falls into 0 and FFh. A block ends at its
    // closing brace, a statement without braces at the end of its line. A macro that expands to
    // asm starts a block as well.
    const TokenCase cases[] = {
        { "asm { mov eax, 0FFh } x 0FFh", "asm { mov eax , i255 } x 0 FFh" },
        { "asm mov ecx, 101b\ny 101b", "asm mov ecx , i5 y 101 b" },
        { "asm int f() { ret 10d } z", "asm int f ( ) { ret i10 } z" },
        { "#define ASM asm\nASM { db 0Ah }", "asm { db i10 }" },
    };
    expect_clean_tokens(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(Pre, DefinedOperatorAndOptionalParentheses)
{
    // A is defined as nothing, so expanding it before defined has looked at it would leave no name
    // to test; HAS(A) shows that this does not happen even through a macro parameter.
    const TokenCase cases[] = {
        { "#define A\n#if defined A && defined(A) && !defined B\nok\n#endif", "ok" },
        { "#if defined(__LINE__)\nline\n#endif", "line" },
        { "#define A\n#define HAS(x) defined(x)\n#define BOTH defined A && !defined B\n#if HAS(A) && BOTH\nmacro\n#endif",
          "macro" },
    };
    expect_clean_tokens(cases, sizeof cases / sizeof cases[0]);
}

class PreFiles : public Pre {
protected:
    void SetUp() override
    {
        dir = bin_dir() + "pp_files/";
        // The result is ignored, since the folder may be there from an earlier run.
        _mkdir(dir.c_str());
        // These tests do not write this file. The name is passed along so that quoted names are
        // looked up in its folder.
        main_name = dir + "main.cpp";
    }
    std::string dir, main_name;
};

TEST_F(PreFiles, FileSizeConstant)
{
    write_text(dir + "blob.bin", "12345");
    // With angle brackets sizeof gives the size of a file, 5 bytes here, and -1 if there is none;
    // with parentheses it stays the ordinary operator and its tokens pass unchanged.
    run("int n = sizeof<blob.bin>; int m = sizeof <missing.bin>; int k = sizeof(int);", main_name.c_str());
    EXPECT_EQ("int n = i5 ; int m = i-1 ; int k = sizeof ( int ) ;", text());
    // The primary-expression reader keeps the found path in the context.
    char t[] = "<blob.bin>";
    // Read and moved by the call: it starts at the opening bracket and ends after the closing one,
    // at 10.
    int p = 0;
    EXPECT_EQ(5, include_file_size(&ctx, t, &p, (int)strlen(t), 0));
    EXPECT_EQ((int)strlen(t), p);
    EXPECT_NE(nullptr, strstr(ctx.pp_kept_path, "pp_files/blob.bin")) << ctx.pp_kept_path;
}

TEST_F(PreFiles, DataFileReferences)
{
    write_text(dir + "table.dat", "data");
    // All three strings stay as written in the stream. The reference shows only in the list of
    // data files, where table.dat appears without its dots and the other two do not appear.
    run("char* a = \"table.dat...\"; char* b = \"x...\"; char* c = \"no_dot...\";", main_name.c_str());
    EXPECT_EQ("char * a = s\"table.dat...\" ; char * b = s\"x...\" ; char * c = s\"no_dot...\" ;", text());
    ASSERT_NE(nullptr, ctx.datafile_list);
    EXPECT_STREQ("table.dat", ZK_get_headfile(ctx.datafile_list, 0));
    EXPECT_EQ(nullptr, ZK_get_headfile(ctx.datafile_list, 1));
}

TEST_F(PreFiles, IncludeNamesThatNameNoFile)
{
    struct Case { std::string src; int message; };
    // Different failures share 1083: web addresses in either case and with one slash or two, a
    // name longer than Windows paths usually may be, and a file that does not exist. A macro that
    // gives no file name, text after a macro's name and text after a plain name have numbers of
    // their own.
    const Case cases[] = {
        { "#include \"http://example.com/a.h\"\n", 1083 },
        { "#include \"HTTPS:/example.com/a.h\"\n", 1083 },
        { "#include \"" + std::string(300, 'n') + ".h\"\n", 1083 },
        { "#define H <nope.h>\n#include H\n", 1083 },
        { "#define H 5\n#include H\n", 2006 },
        { "#define H \"a.h\"\n#include H x\n", 2013 },
        { "#include \"a.h\" extra\n", 4067 },
    };
    for (const Case& c : cases) {
        begin(main_name.c_str());
        run(c.src, main_name.c_str());
        EXPECT_TRUE(reported(c.message)) << c.src.substr(0, 60) << ": " << messages();
    }
    // A file that is found but cannot be read is reported, not skipped.
    std::string locked = dir + "locked.h";
    write_text(locked, "int locked;\n");
    // Share mode 0 keeps other opens from succeeding while this handle is open, so the file can be
    // found but not read.
    HANDLE h = CreateFileA(locked.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    begin(main_name.c_str());
    run("#include \"locked.h\"\n", main_name.c_str());
    CloseHandle(h);
    EXPECT_TRUE(reported(1083)) << messages();
    // The number is the same as for a missing file, so the name is checked as well.
    EXPECT_NE(std::string::npos, messages().find("locked.h")) << messages();
}

TEST_F(PreFiles, MacroGivingAnAngleName)
{
    std::string inc = bin_dir() + "include/";
    _mkdir(inc.c_str());
    write_text(inc + "pp_macro_angle.h", "angled\n");
    run("#define H <pp_macro_angle.h>\n#include H\n", main_name.c_str());
    // Removed before the checks, so the shared include folder is left as it was even if they fail.
    remove((inc + "pp_macro_angle.h").c_str());
    EXPECT_EQ("angled", text()) << messages();
    EXPECT_EQ(0u, ctx.error_count) << messages();
}

TEST_F(PreFiles, PathLineOfAnIncludedFileServesThatFile)
{
    _mkdir((dir + "sub").c_str());
    write_text(dir + "sub/deep.h", "deep\n");
    std::string sub = dir + "sub";
    write_text(dir + "with_path.h", "#define ZKpath " + sub + " ; \\\n  " + dir + "\n#include \"deep.h\"\nline4\n");
    run("#include \"with_path.h\"\n#include \"deep.h\"\nafter\n", main_name.c_str());
    EXPECT_TRUE(reported(1083)) << messages();   // the list ended with the file
    std::vector<Token> t = own_tokens();
    // Three tokens: deep from the inner include, line4, and after. Had the list outlived its file,
    // the second include would have given deep once more.
    ASSERT_EQ(3u, t.size()) << text() << messages();
    EXPECT_EQ("deep", t[0].text);
    EXPECT_EQ("line4", t[1].text);
    EXPECT_EQ(4, t[1].line);
    EXPECT_EQ(nullptr, ctx.include_paths);
}

TEST_F(PreFiles, PragmaMessageAndOnce)
{
    // The two strings are joined to "50% d". Used as a printf format, "% d" would ask for a
    // number, so the check shows that the text is printed as it is.
    run("#pragma message(\"a\") tail\n#pragma once\n#pragma message(\"50%\" \" d\")\n", main_name.c_str());
    EXPECT_TRUE(reported(3602)) << messages();
    EXPECT_NE(std::string::npos, messages().find("50% d\n")) << messages();
}

}  // namespace

namespace {

// Sources of random tricky bytes, with macros of every kind defined first,
// end cleanly: a finished stream and every raised depth down again.
TEST_F(Pre, RandomSourcesEndCleanly)
{
    const char prelude[] =
        "#define S(...) #__VA_ARGS__\n#define A(f, x) f x\n#define ADD(a,b) a+b\n#define O ADD\n"
        "#define C(a,b) a##b\n#define V(f, ...) f(0, ##__VA_ARGS__)\n#define R(x) R(x) S(x)\n";
    // Single characters are drawn from this text, so the words in it are not inserted whole; a
    // character that occurs more often is drawn more often.
    const char alphabet[] = "#((),,\"'\\\n\n/*aLS_0x.e <>{};AOCVR#if 1\n#endif\n##asm sizeof ZK\t`";
    // A fixed start gives the same sources in every run, so a failure can be repeated from its
    // round number. The unsigned product wraps by rule, and next gives values from 0 to 32767.
    unsigned seed = 12345;
    auto next = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 500; round++) {
        std::string s = prelude;
        int n = 1 + (int)(next() % 200);
        // One less than the size leaves out the literal's terminating zero.
        for (int i = 0; i < n; i++)
            s += alphabet[next() % (sizeof alphabet - 1)];
        begin();
        run(s);
        // An assertion, because the comparison after it reads four bytes behind the stream and
        // must stay within the buffer.
        ASSERT_GE(cap, len + 4) << round;
        EXPECT_EQ(0, memcmp(data + len, "\0\0\0\0", 4)) << round;
        // Added up so that one check covers them all; a level left raised by broken input shows as
        // a sum other than 0.
        EXPECT_EQ(0, ctx.pp_macro_nesting + ctx.pp_include_depth + ctx.pp_if_mode + ctx.pp_raw_identifier +
                         ctx.pp_number_suppression + ctx.pp_asm_depth + ctx.pp_pool_used)
            << round << ": " << s.substr(sizeof prelude - 1);
        EXPECT_EQ(-1, ctx.pp_expansion_top) << round;
    }
}

}  // namespace

namespace {

// The API header comes ahead of sources that rest on the saved state; code
// base -15 also defines ZKAPI_H; a code base of its own gets neither.
TEST_F(Pre, ApiHeaderByCodeBase)
{
    struct Case { int64_t base; bool header; const char* tokens; };
    const Case cases[] = { { -16, true, "none" }, { -15, true, "defined" }, { TEST_OWN_BASE, false, "none" } };
    for (const Case& c : cases) {
        begin();
        // Set after begin and before run, so that the run works with this base.
        ctx.code_base = c.base;
        run("#ifdef ZKAPI_H\ndefined\n#else\nnone\n#endif\n");
        bool header = false;
        for (int i = 0; i < ctx.include_file_count; i++) {
            const char* n = ZK_get_headfile(ctx.include_files, i);
            // Compares the last seven characters, as the folder in front varies. The length is
            // tested first, since a shorter name would put the start of the comparison before its
            // beginning.
            header |= n && strlen(n) >= 7 && strcmp(n + strlen(n) - 7, "zkapi.h") == 0;
        }
        EXPECT_EQ(c.header, header) << c.base;
        // Only the last token is the answer of the probe; tokens of the header may come before it.
        // Its file number 0 ties it to the source itself.
        std::vector<Token> t = own_tokens();
        ASSERT_FALSE(t.empty()) << c.base;
        EXPECT_EQ(c.tokens, t.back().text) << c.base;
        EXPECT_EQ(0, t.back().file) << c.base;
        EXPECT_EQ(0u, ctx.error_count) << messages().substr(0, 300);
    }
}

}  // namespace

namespace {

// Quoted names look in the current file's folder first, then the path list,
// the program folder and its include folder; angle names skip the first and third.
TEST_F(PreFiles, IncludeSearchOrder)
{
    _mkdir((dir + "listed").c_str());
    std::string inc = bin_dir() + "include/";
    _mkdir(inc.c_str());
    // Each file holds a word that tells its folder, so the output shows where a name was found.
    // The folder of the source and the listed one both have an order.h: the quoted name gives
    // beside, the angle name gives listed.
    write_text(dir + "order.h", "beside\n");
    write_text(dir + "listed/order.h", "listed\n");
    write_text(dir + "listed/only_listed.h", "only_listed\n");
    write_text(inc + "pp_order_inc.h", "from_include\n");
    std::string src = "#define ZKpath " + dir + "listed\n#include \"order.h\"\n#include <order.h>\n"
                      "#include \"only_listed.h\"\n#include \"pp_order_inc.h\"\n";
    std::vector<char> head(src.begin(), src.end());
    head.push_back(0);
    ByteBuffer ir = { 0, 0, 0 };
    // Ends the compile that the fixture began, because the direct call below starts its own on the
    // same context, this time with the source that holds the ZKpath line.
    finish();
    ZK_compile_begin(&ctx, NULL, head.data(), (int)src.size(), &ir, main_name.c_str(), 1, ZK_CPU_X64, 0,
                     TEST_OWN_BASE);
    free(ir.data);
    begun = true;
    ctx.body_text_used = 1;
    run(src, main_name.c_str());
    remove((inc + "pp_order_inc.h").c_str());
    EXPECT_EQ("beside listed only_listed from_include", text()) << messages();
    EXPECT_EQ(0u, ctx.error_count) << messages();
}

}  // namespace

namespace {

// Random #if expressions give a branch or a message, and the text after the
// group is still preprocessed.
TEST_F(Pre, RandomConditionsEndCleanly)
{
    // Whole tokens instead of single characters, so that many of the expressions get far into the
    // evaluation. "F(" opens a macro call that the other pieces may or may not close.
    static const char* const pieces[] = {
        "1", "0x10", "'a'", "2LL", "3u", "(", ")", "+", "-", "*", "/", "%", "<<", ">>", "<", ">", "==", "!=", "&&", "||",
        "!", "~", "?", ":", ",", "defined", "X", "Y", "F(", "1.5", "\"s\"", " ", "&", "|", "^",
    };
    unsigned seed = 99;
    auto next = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 600; round++) {
        std::string s = "#define X 1\n#define F(a) (a)\n#if ";
        int n = 1 + (int)(next() % 25);
        for (int i = 0; i < n; i++)
            s += pieces[next() % (sizeof pieces / sizeof pieces[0])];
        s += "\nyes\n#endif\nend";
        begin();
        run(s);
        std::string t = text();
        // A "/" followed by a "*" opens a comment that runs to the end of the source and swallows
        // the last word too; such rounds are left out.
        if (!reported(1071)) {
            // The last word must come out whether yes was taken or not. The size is tested first,
            // since on a shorter text the subtraction would wrap and substr would throw.
            EXPECT_TRUE(t.size() >= 3 && t.substr(t.size() - 3) == "end") << s << " -> " << t;
        }
    }
}


}  // namespace
