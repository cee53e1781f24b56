// Preprocessor: small sources preprocessed and read back through the token
// reading services and the string pool.
#include "preprocessor_support.h"

namespace {

TEST_F(Pre, StreamHoldsPreludeThenSourceAndEndsInZeros)
{
    run("int x;");
    ASSERT_GE(tokens.size(), 8u);
    EXPECT_EQ("typedef", tokens[0].text);
    EXPECT_EQ("char", tokens[1].text);
    EXPECT_EQ("_int8", tokens[2].text);
    EXPECT_EQ("int x ;", text());
    // The four zeros lie beyond len but within the capacity; len does not count them.
    ASSERT_GE(cap, len + 4);
    EXPECT_EQ(0, memcmp(data + len, "\0\0\0\0", 4));
    EXPECT_EQ(0u, ctx.error_count) << messages();
    // Keywords are ordinary interned names whose entries hold the keyword id.
    int kw = ZK_hashFindA(ctx.name_hash, "int", 3);
    EXPECT_EQ(ZK_KEYWORD_INT, *(int32_t*)((char*)ctx.name_hash + kw + ZK_HASH_ID_VALUE2));
    // Double-byte characters belong to identifiers; a source may begin with blanks.
    begin();
    // The literal is split after \xA1 because the b that follows is a hexadecimal digit and would
    // be taken into the escape.
    run("  \t a\xB0\xA1" "b$ = 1;");
    EXPECT_EQ("a\xB0\xA1" "b$ = i1 ;", text());
    EXPECT_EQ(0u, ctx.error_count) << messages();
}

TEST(PreKeyword, DirectiveNamesByRow)
{
    // The row is the keyword's index and -1 stands for no match. "includes" shows that a longer
    // word starting with a keyword is refused, and "" that length zero is accepted as input.
    struct Case { const char* name; int row; };
    const Case cases[] = {
        { "define", 0 }, { "elif", 1 }, { "if", 5 }, { "include", 8 }, { "undef", 12 }, { "bogus", -1 },
        { "", -1 }, { "includes", -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.row, ZK_pre_keyword(c.name, (int)strlen(c.name))) << c.name;
}

TEST_F(Pre, NumbersBecomeTypedConstants)
{
    // A hexadecimal constant takes the first type that holds it, unsigned ones included:
    // 0x80000000 becomes u2147483648. A decimal one without a u goes from int to 64 bits, so
    // 3000000000 becomes ll. Leading zeros do not count as digits towards the limit. 'ab' is 97 *
    // 256 + 98 = 24930, 0x1.8p-1 is 1.5 / 2 = 0.75, and 255i8 wraps to -1 in eight bits. An f
    // needs a fraction or an exponent before it, so 1f splits into 1 and the name f.
    const TokenCase cases[] = {
        { "0x7FFFFFFF", "i2147483647" },
        { "0x80000000", "u2147483648" },
        { "0x100000000", "ll4294967296" },
        { "0xFFFFFFFFFFFFFFFF", "ull18446744073709551615" },
        { "18446744073709551615", "ull18446744073709551615" },
        { "0x00000000000000000001", "i1" },
        { "017", "i15" },
        { "0", "i0" },
        { "42", "i42" },
        { "2147483647", "i2147483647" },
        { "999999999", "i999999999" },      // nine digits, ten, eleven
        { "1234567890", "i1234567890" },
        { "12345678901", "ll12345678901" },
        { "(0)+(7)", "( i0 ) + ( i7 )" },
        { "00", "i0" },
        { "5.", "d5" },
        { "5e1", "d50" },
        { "123456789u", "u123456789" },
        { "3000000000", "ll3000000000" },   // a decimal constant without u is signed
        { "3000000000u", "u3000000000" },
        { "1.5", "d1.5" },
        { "1.5f", "f1.5" },
        { ".5", "d0.5" },
        { "1e5", "d100000" },
        { "2.5e-1", "d0.25" },
        { "1.5L", "d1.5" },
        { "0x1p4", "d16" },           // hexadecimal floating constants
        { "0x1.8p-1", "d0.75" },
        { "0X.8P+1f", "f1" },
        { "0xAp0L", "d10" },
        { "0x1.000000000000000001p0", "d1" },
        { "255u", "u255" },
        { "255ui8", "u255" },
        { "255i8", "ll-1" },
        { "10L", "i10" },
        { "10ull", "ull10" },
        { "10LL", "ll10" },
        { "7i64", "ll7" },
        { "0x10uLL", "ull16" },
        { "1f", "1 f" },
        { "'a'", "c97" },
        { "'ab'", "i24930" },
        { "L'a'", "w97" },
        { "'\\n'", "c10" },
        { "'\\x41'", "c65" },
        { "'\\101'", "c65" },
        { "'\\''", "c39" },
        { "a-1", "a - i1" },
    };
    expect_clean_tokens(cases, sizeof cases / sizeof cases[0]);
}

// A constant written with a single l that stays within 32 bits is followed by the long mark.
TEST_F(Pre, LongConstantsCarryTheirMark)
{
    // The mark is a control marker, which text() does not show, so it is compared through
    // controls(). 3000000000L needs 64 bits and gets no mark; neither does a double l or a
    // floating constant.
    struct Case { const char* src; const char* tokens; const char* controls; };
    const Case cases[] = {
        { "10L", "i10", "9/0" }, { "10l", "i10", "9/0" }, { "10UL", "u10", "9/0" }, { "10lu", "u10", "9/0" },
        { "0xffffffffL", "u4294967295", "9/0" }, { "017L", "i15", "9/0" },
        { "3000000000L", "ll3000000000", "" }, { "10LL", "ll10", "" }, { "10ULL", "ull10", "" },
        { "10", "i10", "" }, { "10u", "u10", "" }, { "1.5L", "d1.5", "" },
    };
    for (const Case& c : cases) {
        begin();
        run(c.src);
        EXPECT_EQ(c.tokens, text()) << c.src;
        EXPECT_EQ(c.controls, controls()) << c.src;
        EXPECT_EQ(0u, ctx.error_count) << c.src << " " << messages();
    }
}

TEST_F(Pre, AssemblerNumbers)
{
    // In assembler text a suffix gives the base: 0FFh is 255, 101b is 5 and 10d is 10. A digit
    // that does not fit the base is reported and the value stops before it, so 102b gives 2 and
    // 018 gives 1. Message 0 means that none is expected.
    struct Case { const char* src; const char* tokens; int message; };
    const Case cases[] = {
        { "0FFh", "i255", 0 }, { "101b", "i5", 0 }, { "10d", "i10", 0 }, { "017", "i15", 0 },
        { "0x10", "i16", 0 }, { "12", "i12", 0 }, { "102b", "i2", 2041 }, { "018", "i1", 2041 },
    };
    for (const Case& c : cases) {
        begin();
        // Has to be set between begin() and run(): run() would otherwise open the context itself
        // and preprocess with the depth untouched.
        ctx.pp_asm_depth = 1;
        run(c.src);
        ctx.pp_asm_depth = 0;
        EXPECT_EQ(c.tokens, text()) << c.src;
        // With message 0 the call asks for number 1, so both sides are false unless C1 is
        // reported.
        EXPECT_EQ(c.message != 0, reported(c.message ? c.message : 1)) << c.src << " " << messages();
    }
}

TEST_F(Pre, BadNumbersAndCharactersGiveTheirMessages)
{
    // The first two rows are one step beyond 64 bits: 2 to the power 64 in decimal, and seventeen
    // hexadecimal digits. The others cover an exponent without digits, a hexadecimal fraction
    // without its p part, a wrong digit, and character constants that are empty or longer than
    // four characters.
    struct Case { const char* src; int message; };
    const Case cases[] = {
        { "18446744073709551616", 2177 }, { "0x12345678123456781", 2177 }, { "019", 2041 },
        { "1e", 2021 }, { "1e+;", 2021 }, { "0x1.8", 2021 }, { "0x1p", 2021 }, { "0x1p-;", 2021 }, { "0x;", 2153 }, { "0xfg", 2059 }, { "''", 2015 },
        { "'abcde'", 2015 }, { "\"\\x100\"", 2022 }, { "\"\\x\"", 2153 },
    };
    for (const Case& c : cases) {
        begin();
        run(c.src);
        EXPECT_TRUE(reported(c.message)) << c.src << ": " << messages();
        EXPECT_NE(std::string::npos, messages().find("preErr")) << c.src;
        // The list includes the prelude's tokens, so it has entries even where the bad constant
        // left none: an error must not cost the whole stream.
        EXPECT_FALSE(tokens.empty()) << c.src;
    }
}

TEST_F(Pre, StringsGoToThePoolAndAdjacentOnesJoin)
{
    // Literals join across line ends and comments, but not across another token such as x. The
    // first one decides the kind: "a" L"b" is narrow and L"a" "b" is wide. A backquoted literal
    // may run over several lines and keeps its newline.
    const TokenCase cases[] = {
        { "\"abc\"", "s\"abc\"" },
        { "\"a\\tb\\n\"", "s\"a\tb\n\"" },
        { "\"\\x41\\102\\\"\\\\\"", "s\"AB\"\\\"" },
        { "\"a\"\n\"b\"", "s\"ab\"" },
        { "\"a\" /* c */ \"b\" \"c\"", "s\"abc\"" },
        { "\"a\" L\"b\"", "s\"ab\"" },
        { "L\"a\" \"b\"", "L\"ab\"" },
        { "L\"wide\\x263A\"", "L\"wide\\u263a\"" },
        { "\"a\" x \"b\"", "s\"a\" x s\"b\"" },
        { "\"\"", "s\"\"" },
        { "`multi\nline`", "s\"multi\nline\"" },
    };
    expect_clean_tokens(cases, sizeof cases / sizeof cases[0]);
    // Equal texts share one pool record.
    begin();
    // The semicolons keep the three literals from joining into one.
    run("\"same\" ; \"same\" ; \"other\"");
    std::vector<int32_t> offsets;
    // The rendered tokens show the text but not where it is stored, so the offsets are read from
    // the markers themselves.
    for (int p = 0; p < len; p += zk_marker_size((unsigned char)data[p]))
        if (data[p] == ZK_TOK_STRING) {
            int32_t off;
            memcpy(&off, data + p + 1, 4);
            offsets.push_back(off);
        }
    ASSERT_EQ(3u, offsets.size());
    EXPECT_EQ(offsets[0], offsets[1]);
    EXPECT_NE(offsets[0], offsets[2]);
    // This is the byte between length and text that pool_text() steps over.
    EXPECT_EQ(7, ctx.string_pool[offsets[2] + 4]);
    // "other" has five characters and starts five bytes into the record, so its closing zero is at
    // 5 + 5.
    EXPECT_EQ(0, ctx.string_pool[offsets[2] + 5 + 5]);
}

TEST_F(Pre, ObjectLikeMacros)
{
    // A name met again during its own expansion is left as it is: with A defined as B and B as A,
    // the text A B comes back unchanged. Repeating an equal definition is silent, and the
    // predefined _WIN32 can be given another value without an error. A literal that comes from a
    // macro still joins the literal after it.
    const TokenCase cases[] = {
        { "#define N 42\nint a = N;", "int a = i42 ;" },
        { "#define A B\n#define B 7\nA", "i7" },
        { "#define A A\nA", "A" },
        { "#define A B\n#define B A\nA B", "A B" },
        { "#define F (x)\nF", "( x )" },
        { "#define E\n[E]", "[ ]" },
        { "#define S \"s\"\nS \"t\"", "s\"st\"" },
        { "#define A 1\n#undef A\nA", "A" },
        { "#define A 1\n#undef A\n#define A 2\nA", "i2" },
        { "#define A 1\n#define A 1\nA", "i1" },
        { "#define _WIN32 0\n_WIN32", "i0" },
        { "#define X 1 /* c */ + 2\nX", "i1 + i2" },
        { "#define X 1 \\\n + 2\nX", "i1 + i2" },
    };
    expect_clean_tokens(cases, sizeof cases / sizeof cases[0]);
    begin();
    // A differing redefinition is reported and the first definition stays in force, so A gives 1.
    run("#define A 1\n#define A 2\nA");
    EXPECT_TRUE(reported(4005)) << messages();
    EXPECT_EQ("i1", text());
}

TEST_F(Pre, FunctionLikeMacros)
{
    const TokenCase cases[] = {
        { "#define ADD(a,b) ((a)+(b))\nADD(1,2)", "( ( i1 ) + ( i2 ) )" },
        { "#define ADD(a,b) a+b\nADD(ADD(1,2),3)", "i1 + i2 + i3" },
        { "#define F(x) x\nF", "F" },
        { "#define F(x) [x]\nF()", "[ ]" },
        { "#define Z() 0\nZ()", "i0" },
        { "#define F(x) x\nF((1,2))", "( i1 , i2 )" },
        { "#define S(x) #x\nS( a  +  b )", "s\"a + b\"" },
        { "#define S(x) #x\nS(\"q\")", "s\"\"q\"\"" },
        { "#define CAT(a,b) a##b\nCAT(x,y)", "xy" },
        { "#define CAT(a,b) a##b\nCAT(1,2)", "i12" },
        { "#define CAT(a,b) a##b\nCAT(L, \"s\")", "L\"s\"" },
        { "#define N 5\n#define CAT(a,b) a##b\nCAT(N,)", "i5" },
        { "#define V(f, ...) f(__VA_ARGS__)\nV(g)", "g ( )" },
        { "#define V(f, ...) f(__VA_ARGS__)\nV(g,1,2)", "g ( i1 , i2 )" },
        { "#define W(f, ...) f(0, ##__VA_ARGS__)\nW(g)", "g ( i0 )" },
        { "#define W(f, ...) f(0, ##__VA_ARGS__)\nW(g, 1)", "g ( i0 , i1 )" },
        { "#define SQR(x) ((x)*(x))\n#define APPLY(f,x) f(x)\nAPPLY(SQR,3)", "( ( i3 ) * ( i3 ) )" },
        { "#define G(x) x\n#define H G\nH(4)", "i4" },
        { "#define f(x) f(x)\nf(1)", "f ( i1 )" },
        { "#define L __LINE__\nL", "bi3" },
        { "#define STR(x) #x\n#define X(x) STR(x)\nX(abc)", "s\"abc\"" },
        // A number with a signed exponent stays one number through nested invocations.
        { "#define ID(x) (x)\n#define T(x) ID(ID(x))\nT(1.5e+3)", "( ( d1500 ) )" },
        { "#define ID(x) x\n#define T(x) ID(x)+ID(x)\nT(0x1p-2)", "d0.25 + d0.25" },
        { "#define ID(x) x\n#define T(x) ID(x)\nT(2E-1f) T(ID(1e+1))", "f0.2 d10" },
        { "#define S(x) #x\n#define X(x) S(x)\nX(1e+3)", "s\"1e+3\"" },
    };
    expect_clean_tokens(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(Pre, BadMacrosGiveTheirMessages)
{
    // These cover definitions without a name, with a repeated or malformed parameter, or with ##
    // at either end of the body, then bad #undef lines and invocations with too few arguments, too
    // many, or no closing parenthesis.
    struct Case { const char* src; int message; };
    const Case cases[] = {
        { "#define\n", 2007 }, { "#define F(a,a) a\n", 2009 }, { "#define F(a+) a\n", 2010 },
        { "#define F(a) ## a\n", 2160 }, { "#define F(a) a ##\n", 2161 }, { "#undef\n", 4006 },
        { "#undef A B\n", 4067 }, { "#define F(a,b) a\nF(1)", 4003 }, { "#define F(a) a\nF(1,2)", 4002 },
        { "#define F(a) a\nF(1", 2060 },
    };
    for (const Case& c : cases) {
        begin();
        run(c.src);
        EXPECT_TRUE(reported(c.message)) << c.src << ": " << messages();
    }
}

TEST_F(Pre, InvocationAcrossLinesKeepsTheLineCount)
{
    // The comma after y opens a third argument, although it is empty, and F takes two.
    run("#define F(a,b) a b\nF(x,\ny,\n)\nz\n", "pp.cpp");
    EXPECT_TRUE(reported(4002)) << messages();
    begin();
    run("#define F(a,b) a b\nF(x,\ny\n)\nz\n");
    std::vector<Token> t = own_tokens();
    ASSERT_EQ(3u, t.size()) << text();
    EXPECT_EQ("x", t[0].text);
    EXPECT_EQ(2, t[0].line);
    EXPECT_EQ("z", t[2].text);
    EXPECT_EQ(5, t[2].line);
    // One per source line, the directive's line included.
    EXPECT_EQ(5, newline_markers());
}

TEST_F(Pre, ConditionalsKeepOrSkipTheirBranches)
{
    // Once a branch has been taken, a later #elif condition is not evaluated, so 1/0 there gives
    // no message. Skipped text is not examined either: #error, an unknown directive and a lone
    // quote pass silently. Unknown names count as 0. In -1 > 0u the comparison is unsigned and
    // true, while 'A' - 66 is a signed -1.
    const TokenCase cases[] = {
        { "#if 0\na\n#else\nb\n#endif\nc", "b c" },
        { "#if 1\na\n#else\nb\n#endif", "a" },
        { "#if 0\n#if 1\na\n#endif\n#else\nb\n#endif", "b" },
        { "#if 0\na\n#elif 1\nb\n#elif 1\nc\n#else\nd\n#endif", "b" },
        { "#if 1\na\n#elif 1/0\nb\n#endif", "a" },
        { "#define X\n#ifdef X\na\n#endif\n#ifndef X\nb\n#endif", "a" },
        { "#ifdef __FILE__\na\n#endif", "a" },
        { "#if defined(X) || defined Y\na\n#else\nb\n#endif", "b" },
        { "#define Y 0\n#if defined Y && !Y\na\n#endif", "a" },
        { "#if 'A' == 65\na\n#endif", "a" },
        { "#if 2 + 3 * 4 == 14 && (7 % 4) == 3 && -1 < 0 && ~0 == -1\na\n#endif", "a" },
        { "#if (1 << 4) == 16 && (256 >> 4) == 16 && (6 & 3) == 2 && (6 | 1) == 7 && (6 ^ 3) == 5\na\n#endif",
          "a" },
        { "#if 1 ? 0 : 1\na\n#else\nb\n#endif", "b" },
        { "#if -1 > 0u\na\n#endif", "a" },
        { "#if 'A' - 66 < 0\na\n#endif", "a" },
        { "#if 0x100000000 > 1\na\n#endif", "a" },
        { "#if undefined_name\na\n#else\nb\n#endif", "b" },
        { "#if 0\n#error no\n#bogus\n'\n#endif\nc", "c" },
        { "#define A 2\n#if A == 2\na\n#endif", "a" },
        { "#if 0 // c\na\n#endif /* d */\nb", "b" },
        { "  /* x */ # if 1\na\n#endif", "a" },
    };
    expect_clean_tokens(cases, sizeof cases / sizeof cases[0]);
    begin();
    run("#if 0\na\nb\n#else\nc\n#endif\nd\n");
    std::vector<Token> t = own_tokens();
    ASSERT_EQ(2u, t.size());
    EXPECT_EQ(5, t[0].line);
    EXPECT_EQ(7, t[1].line);
    EXPECT_EQ(7, newline_markers());
}

TEST_F(Pre, BadConditionalsGiveTheirMessages)
{
    struct Case { const char* src; int message; };
    // Message 0 marks a row without an expected message; it passes when the run returns. A second
    // #else is reported with the number used for a missing #endif, and #elif without an expression
    // is reported even when the group is being skipped.
    const Case cases[] = {
        { "#if 1\na\n", 1070 }, { "#else\n", 1019 }, { "#endif\n", 1020 }, { "#elif 1\n", 1018 },
        { "#if\n#endif\n", 1017 }, { "#if 1/0\n#endif\n", 1017 }, { "#if (1\n#endif\n", 1017 },
        { "#if 1 2\n#endif\n", 4067 }, { "#ifdef\n#endif\n", 1016 }, { "#ifdef A B\n#endif\n", 4067 },
        { "#if \"s\"\n#endif\n", 1017 }, { "#if 0\n#elif\n#endif\n", 1017 },
        { "#if 1\n#else\n#else\n#endif\n", 1070 }, { "#if defined(A\n#endif\n", 2060 },
        { "#if -9223372036854775807-1 / -1\n#endif\n", 0 },
    };
    for (const Case& c : cases) {
        begin();
        run(c.src);
        if (c.message) {
            EXPECT_TRUE(reported(c.message)) << c.src << ": " << messages();
        }
    }
    // Deep nesting and deep parentheses end with a message, not a crash.
    begin();
    std::string deep;
    for (int i = 0; i < 300; i++)
        deep += "#if 1\n";
    run(deep);
    EXPECT_TRUE(reported(4182)) << messages().substr(0, 300);
    begin();
    run("#if " + std::string(5000, '(') + "1" + std::string(5000, ')') + "\n#endif\n");
    EXPECT_TRUE(reported(1017));
}

TEST_F(Pre, DirectivesAndErrors)
{
    // The text column must occur somewhere in the messages; an empty one matches trivially, so
    // those rows check the number alone. In the third row a token stands before the #, which must
    // come first on its line.
    struct Case { const char* src; int message; const char* text; };
    const Case cases[] = {
        { "#error stop here\n", 1189, "#error stop here" },
        { "#bogus\n", 1021, "'#bogus'" },
        { "a # define X\n", 2014, "" },
        { "\"abc\nx", 2001, "" },
        { "'a\nx", 2001, "" },
        { "/* open", 1071, "" },
        { "#line x\n", 2005, "" },
        { "#line 5 \"f\" x\n", 2130, "" },
        { "#pragma nonsense\n", 2485, "" },
        { "#include\n", 2006, "" },
        { "#include \"a.h\n", 2060, "" },
        { "#include NOT_A_MACRO\n", 2006, "" },
    };
    for (const Case& c : cases) {
        begin();
        run(c.src);
        EXPECT_TRUE(reported(c.message)) << c.src << ": " << messages();
        EXPECT_NE(std::string::npos, messages().find(c.text)) << messages();
    }
    // An unterminated literal's line still yields its newline; the error names its line.
    begin();
    run("a\n\"abc\nb\n");
    EXPECT_NE(std::string::npos, messages().find("pp.cpp (2):preErr C2001")) << messages();
    std::vector<Token> t = own_tokens();
    ASSERT_EQ(2u, t.size());
    EXPECT_EQ(3, t[1].line);
    // Nothing is reported for an #error without text, a null directive or a known pragma.
    begin();
    run("#error\n#\n#pragma warning(disable: 4996)\nx");
    EXPECT_EQ(0u, ctx.error_count) << messages();
    EXPECT_EQ("x", text());
}

TEST_F(Pre, LinesStayRight)
{
    // CR LF and LF line ends give the same stream; a lone CR is a blank.
    run("a\r\nb\r\n\r\nc");
    // A copy is needed here: begin() frees the buffer that data points to.
    std::string crlf(data, (size_t)len);
    begin();
    run("a\nb\n\nc");
    // The whole streams are compared, prelude included, not just the rendered tokens.
    EXPECT_EQ(std::string(data, (size_t)len), crlf);
    std::vector<Token> t = own_tokens();
    ASSERT_EQ(3u, t.size());
    EXPECT_EQ(4, t[2].line);
    begin();
    run("a\rb\nc");
    t = own_tokens();
    ASSERT_EQ(3u, t.size());
    EXPECT_EQ(1, t[1].line);
    EXPECT_EQ(2, t[2].line);
    // Joined lines, block comments and directive continuations keep one newline per line.
    begin();
    run("a \\\nb\n/* x\ny */ c\n#define M 1 \\\n 2\nd M");
    t = own_tokens();
    ASSERT_EQ(6u, t.size()) << text();
    EXPECT_EQ("a", t[0].text);
    EXPECT_EQ(1, t[0].line);
    EXPECT_EQ("c", t[2].text);
    EXPECT_EQ(4, t[2].line);
    EXPECT_EQ("d", t[3].text);
    EXPECT_EQ(7, t[3].line);
    EXPECT_EQ(6, newline_markers());
    // #line sets the next line's number, with or without the ZKline option.
    begin();
    run("#line 100\nx");
    EXPECT_EQ(100, own_tokens()[0].line);
    begin();
    // Settings go in after begin(), which opens a new context, and before run() reads them.
    ctx.settings.line_flag = 1;
    run("#line 7 \"f.c\"\nx\ny");
    EXPECT_EQ(7, own_tokens()[0].line);
    EXPECT_EQ(8, own_tokens()[1].line);
}

TEST_F(Pre, PredefinedMacros)
{
    // The file name selects the language: .cpp and .cc define __cplusplus, while .c and .C leave
    // it an ordinary name. The number after bi is the builtin's code. In the #line row the source
    // has two backslashes, which the escape reduces to one in __FILE__.
    struct Case { const char* file; const char* src; const char* tokens; };
    const Case cases[] = {
        { "p.cpp", "__cplusplus _WIN32 ZKC", "i201103 i1 i22000118" },
        { "p.cc", "__cplusplus", "i201103" },
        { "p.c", "__cplusplus", "__cplusplus" },
        { "p.C", "__cplusplus", "__cplusplus" },
        { "p.cpp", "_ZK64 _ZK32 _ZK16 ZKcpu CPU_x64 ZKtest", "i1 i0 i0 i4 i4 i0" },
        { "p.cpp", "size_t intptr_t", "size_t intptr_t" },  // typedefs of the prelude, no macros
        { "p.cpp", "__FILE__ __LINE__ __COUNTER__", "s\"p.cpp\" bi3 bi6" },
        { "p.cpp", "#line 9 \"q\\\\r.c\"\n__FILE__", "s\"q\\r.c\"" },  // #line renames the file
        { "p.cpp", "#line 9\n__FILE__", "s\"p.cpp\"" },
    };
    for (const Case& c : cases) {
        // The name has to be given here, since run() ignores its own file argument once a context
        // is open.
        begin(c.file);
        run(c.src, c.file);
        EXPECT_EQ(c.tokens, text()) << c.file << " " << c.src;
    }
    begin();
    run("__DATE__ __TIME__");
    std::vector<Token> t = own_tokens();
    ASSERT_EQ(1u, t.size());  // joined into one literal
    // The rendering adds s and two quotes around 11 characters of date and 8 of time: 22 in all.
    EXPECT_EQ(2u + 11 + 1 + 8, t[0].text.size()) << t[0].text;
}

TEST_F(Pre, PragmasWriteControlMarkersAndKeepMacros)
{
    struct Case { const char* src; const char* controls; int message; };
    const Case cases[] = {
        { "#pragma pack(push, 4)\n", "1/4", 0 },
        { "#pragma pack(push)\n", "1/0", 0 },
        { "#pragma pack(push, r1, 2)\n", "1/2", 0 },
        { "#pragma pack(pop)\n", "2/0", 0 },
        { "#pragma pack()\n", "3/0", 0 },
        { "#pragma pack(8)\n", "3/8", 0 },
        { "#define P 16\n#pragma pack(P)\n", "3/16", 0 },
        { "#pragma pack(3)\n", "", 4086 },
        { "#pragma pack 4\n", "", 4081 },
        { "#pragma pack(4\n", "", 4081 },
        { "#org(0x1000)\n", "0/4096", 0 },
        { "#pragma org(16)\n", "0/16", 0 },
        { "#org(0)\n", "", 1017 },
        { "#pragma component(x)\n", "", 2485 },
        { "#pragma push_macro(X)\n", "", 4081 },
    };
    for (const Case& c : cases) {
        begin();
        run(c.src);
        EXPECT_EQ(c.controls, controls()) << c.src;
        if (c.message) {
            EXPECT_TRUE(reported(c.message)) << c.src << ": " << messages();
        } else {
            EXPECT_EQ(0u, ctx.error_count) << c.src << ": " << messages();
        }
    }
    begin();
    // The first pop brings back the 1 that was pushed. The second finds nothing saved, so it
    // leaves X as it is and reports no error.
    run("#define X 1\n#pragma push_macro(\"X\")\n#undef X\n#define X 2\nX\n#pragma pop_macro(\"X\")\nX\n"
        "#pragma pop_macro(\"X\")\nX");
    EXPECT_EQ("i2 i1 i1", text());
    EXPECT_EQ(0u, ctx.error_count) << messages();
    begin();
    // The pieces join like ordinary literals, with macros expanded. The percent sign must come out
    // unchanged, so the text cannot be used as a format string.
    run("#define M \"macro\"\n#pragma message(\"100% \" M \" done\\n\" __FILE__)\n");
    EXPECT_NE(std::string::npos, messages().find("100% macro done\npp.cpp\n")) << messages();
    // A line comment at the very end does not swallow the entry text appended later.
    begin();
    // There is no newline after the comment, so text appended right behind it would become part of
    // it.
    run("x // end");
    // pp_default_main() appends to the context's own stream, so the fixture lends it the buffer.
    ctx.token_stream.data = data;
    ctx.token_stream.length = len;
    ctx.token_stream.capacity = cap;
    ctx.current_ir = &ctx.main_ir;
    pp_default_main(&ctx);
    // Appending may have moved or enlarged the buffer, so all three values are taken back.
    data = ctx.token_stream.data;
    len = ctx.token_stream.length;
    cap = ctx.token_stream.capacity;
    // Leaves the fixture as the buffer's single owner; finish() will free it.
    ctx.token_stream.data = NULL;
    ctx.current_ir = NULL;
    read_tokens();
    EXPECT_EQ("x void main ( ) { }", text());
    begin();
    // The unclosed string ends with its line, so the unknown name on the second line still gets
    // its own message.
    run("#pragma message(\"open)\n#pragma message(never_seen)\n");
    EXPECT_TRUE(reported(2143)) << messages();
    EXPECT_TRUE(reported(3602)) << messages();
}

TEST_F(Pre, RunawayMacrosStopWithoutACrash)
{
    // Mutual recursion of function-like macros stops where a name comes back.
    run("#define f(x) g(x)\n#define g(x) f(x)\nf(1) z");
    EXPECT_EQ("f ( i1 ) z", text());
    // A chain of 200 object-like macros passes the expansion stack's limit.
    begin();
    // No name repeats in this chain, so the rule against recursion does not end it and the stack
    // limit has to.
    std::string chain;
    for (int i = 0; i < 200; i++)
        chain += "#define A" + std::to_string(i) + " A" + std::to_string(i + 1) + "\n";
    run(chain + "A0");
    EXPECT_TRUE(reported(4182)) << messages().substr(0, 300);
    // Invocations nested 150 deep expand from the inside out.
    begin();
    // Unlike the chain above, these 150 levels must work without any message and leave just the
    // innermost 1.
    std::string nested = "#define F(x) x\n";
    for (int i = 0; i < 150; i++)
        nested += "F(";
    nested += "1";
    for (int i = 0; i < 150; i++)
        nested += ")";
    run(nested + " z");
    EXPECT_EQ("i1 z", text()) << text().substr(0, 100);
    EXPECT_EQ(0u, ctx.error_count) << messages().substr(0, 300);
    // A name too long for the name hash is reported.
    begin();
    run(std::string(40000, 'n') + " z");
    EXPECT_TRUE(reported(1111)) << messages().substr(0, 300);
}

TEST_F(Pre, EveryCutOfATrickySourceEndsCleanly)
{
    // The sources combine constructs that look ahead: arguments, pasting, literals, comments,
    // joined lines and directives. Cutting them at each length puts the end of input inside every
    // one of these.
    const char* const sources[] = {
        "#define F(a, ...) #a a##__VA_ARGS__ F(a)\nF(x, \"s\\\"\", 'c')\n#if defined(F) && 'a' < 0x7F\nL\"w\" 1.5e+3f\n"
        "#elif 1\n#else\n#endif\n/* c\n */ // d\n",
        "#define CAT(a,b) a ## b\nCAT(1,2) CAT(L, \"x\") CAT(,) \\\nnext `back\nquote` 0x1fULL 017 '\\x41'\n",
        "#pragma pack(push, 4)\n#pragma message(\"m\")\n#include \"nowhere.h\"\n#line 7 \"f\"\n#error e\n",
    };
    for (const char* source : sources) {
        std::string full = source;
        // Starts with the empty source and ends with the full one.
        for (size_t n = 0; n <= full.size(); n++) {
            begin();
            run(full.substr(0, n));
            // An ASSERT, because the comparison below reads four bytes past len.
            ASSERT_GE(cap, len + 4) << n;
            EXPECT_EQ(0, memcmp(data + len, "\0\0\0\0", 4)) << n;
            // Every raised depth came down again.
            EXPECT_EQ(0, ctx.pp_macro_nesting + ctx.pp_include_depth + ctx.pp_if_mode + ctx.pp_raw_identifier +
                             ctx.pp_number_suppression) << n;
        }
    }
}

// Adds a folder for headers beside the test program. Tests have to begin or run with main_name,
// whose full path lets quoted includes be found in that folder.
class PreInclude : public Pre {
protected:
    void SetUp() override
    {
        dir = bin_dir() + "pp_inc/";
        // The result is ignored because the folder may be left from an earlier run; write_text()
        // overwrites the headers in it.
        _mkdir(dir.c_str());
        main_name = dir + "main.cpp";
    }
    std::string dir, main_name;
};

TEST_F(PreInclude, QuotedIncludeIsEnteredWithFileAndLineMarkers)
{
    write_text(dir + "a.h", "int a;\n#define FROM_A 5\n\nint b = FROM_A;\n");
    run("x\n#include \"a.h\"\ny FROM_A\n", main_name.c_str());
    EXPECT_EQ(0u, ctx.error_count) << messages();
    EXPECT_EQ("x int a ; int b = i5 ; y i5", text());
    std::vector<Token> t = own_tokens();
    ASSERT_EQ(11u, t.size());
    int a_file = t[1].file;
    EXPECT_NE(0, a_file);
    std::string a_name = ZK_get_headfile(ctx.include_files, a_file);
    // The stored name is a full path, so its last ten characters are compared, which is the length
    // of "pp_inc/a.h".
    EXPECT_EQ("pp_inc/a.h", a_name.substr(a_name.size() - 10));
    EXPECT_EQ(1, t[1].line);        // int a;
    EXPECT_EQ(4, t[4].line);        // int b
    EXPECT_EQ(a_file, t[4].file);
    EXPECT_EQ(0, t[9].file);        // y
    EXPECT_EQ(3, t[9].line);
    EXPECT_EQ(0, t[0].file);
    EXPECT_EQ(1, t[0].line);
}

TEST_F(PreInclude, OnceAndRepeatedIncludes)
{
    write_text(dir + "twice.h", "t\n");
    write_text(dir + "once.h", "o\n#pragma once\n");
    run("#include \"twice.h\"\n#include \"twice.h\"\n#include \"once.h\"\n#include \"once.h\"\nz",
        main_name.c_str());
    EXPECT_EQ("t t o z", text());
    EXPECT_EQ(0u, ctx.error_count) << messages();
    // Two spellings that differ in case are one list entry.
    int n = ctx.include_file_count;
    begin(main_name.c_str());
    run("#include \"TWICE.H\"\n#include \"twice.h\"\n", main_name.c_str());
    EXPECT_EQ(2, ctx.include_file_count);
    EXPECT_EQ(3, n);
}

// Inclusion trees that the depth limit alone would not end: each compile ends
// with one message per limit, however large the tree; a header included as
// often as the total allows is read every time.
TEST_F(PreInclude, InclusionTotalsOfOneFile)
{
    // These headers include twice over, so the number of openings doubles with each level. A depth
    // limit alone would still allow an enormous number, which is why there is also a total.
    write_text(dir + "self2.h", "#include \"self2.h\"\n#include \"self2.h\"\n");
    write_text(dir + "ping.h", "#include \"pong.h\"\n#include \"pong.h\"\n");
    write_text(dir + "pong.h", "#include \"ping.h\"\n#include \"ping.h\"\n");
    write_text(dir + "plain.h", "p\n");
    std::string times_1024, times_1025;
    for (int i = 0; i < 1024; i++)
        times_1024 += "#include \"plain.h\"\n";
    times_1025 = times_1024 + "#include \"plain.h\"\n";
    struct Case {
        std::string src;
        int messages_4182;   // lines of message 4182
        int words;           // words of text read
    };
    // The recursive trees hit both limits, depth and total, and each is reported once however
    // often it is met. The plain header is allowed 1,024 times; the 1,025th inclusion gives one
    // message and no text.
    const Case cases[] = {
        { "#include \"self2.h\"\n", 2, 0 },
        { "#include \"ping.h\"\n", 2, 0 },
        { times_1024, 0, 1024 },
        { times_1025, 1, 1024 },
    };
    for (const Case& c : cases) {
        begin(main_name.c_str());
        run(c.src, main_name.c_str());
        std::string m = messages();
        int n = 0;
        for (size_t at = m.find("C4182:"); at != std::string::npos; at = m.find("C4182:", at + 1))
            n++;
        EXPECT_EQ(c.messages_4182, n) << c.src.substr(0, 40) << ": " << m.substr(0, 300);
        std::string t = text();
        int words = 0;
        // Counting the letter is enough, since plain.h is the one header here that contributes
        // text, a single p.
        for (size_t at = t.find('p'); at != std::string::npos; at = t.find('p', at + 1))
            words++;
        EXPECT_EQ(c.words, words) << c.src.substr(0, 40);
    }
}

TEST_F(PreInclude, IncludedCFileIsMarkedAsC)
{
    write_text(dir + "part.c", "int c;\n");
    run("#include \"part.c\"\n", main_name.c_str());
    // One inclusion of a .c file from a .cpp source leaves this pair of markers and no other
    // controls.
    EXPECT_EQ("6/0 7/0", controls());
    EXPECT_EQ("int c ;", text());
}

TEST_F(PreInclude, PragmaLibLeavesTheImportToken)
{
    // The contents do not matter; the file just has to exist to be found.
    write_text(dir + "found.dll", "x");
    run("#pragma lib \"found.dll\" static\n#pragma lib <missing.dll>\n#define L \"found.dll\"\n#pragma lib L\n",
        main_name.c_str());
    EXPECT_EQ(0u, ctx.error_count) << messages();
    std::vector<std::string> items;
    // An import is three markers in a row: the name with the import id (5 bytes), an int with the
    // library name's pool offset (5 bytes), and a character holding the static flag. Hence the
    // offsets 5, 6, 10 and 11.
    for (int p = 0; p < len; p += zk_marker_size((unsigned char)data[p])) {
        if (data[p] != ZK_TOK_NAME)
            continue;
        int32_t id, off;
        memcpy(&id, data + p + 1, 4);
        if (id != ZK_LIBRARY_IMPORT_TOKEN)
            continue;
        // The two checks come before the operands are read, so a different layout ends the test
        // instead of giving a meaningless offset.
        ASSERT_EQ(ZK_TOK_INT, data[p + 5]);
        ASSERT_EQ(ZK_TOK_CHAR, data[p + 10]);
        memcpy(&off, data + p + 6, 4);
        items.push_back(pool_text(off) + "/" + std::to_string(data[p + 11]));
    }
    ASSERT_EQ(3u, items.size());
    // A library that is found is stored with its path and a missing one as written. The last row
    // also shows the name coming from a macro.
    EXPECT_NE(std::string::npos, items[0].find("pp_inc/found.dll/1")) << items[0];
    EXPECT_EQ("missing.dll/0", items[1]);
    EXPECT_NE(std::string::npos, items[2].find("pp_inc/found.dll/0")) << items[2];
}

TEST_F(PreInclude, StaticRegionsUndoTheirMacros)
{
    // The region's macros last to its end, also across a header read outside it.
    write_text(dir + "r.inc", "#define IN_R 1\n#undef OUTSIDE\n#include \"keep.h\"\nr IN_R OUTSIDE KEEP\n");
    write_text(dir + "keep.h", "#define KEEP 3\n");
    // After the region IN_R is unknown again and OUTSIDE is back to 2, although r.inc removed it.
    // KEEP stays 3, because keep.h does not belong to the region.
    run("#define OUTSIDE 2\n#include \"r.inc\" static\nIN_R OUTSIDE KEEP\n", main_name.c_str());
    EXPECT_EQ(0u, ctx.error_count) << messages();
    EXPECT_EQ("r i1 OUTSIDE i3 IN_R i2 i3", text());
    std::string c = controls();
    // Code 4 opens a region and 5 closes it. Entering keep.h closes it and returning opens it
    // again, so the stream has "5/0 4/" in the middle and a last "5/0" at its very end, four
    // characters long with its blank.
    EXPECT_EQ(0u, c.find("4/")) << c;
    EXPECT_NE(std::string::npos, c.find(" 5/0 4/")) << c;   // keep.h read outside the region
    EXPECT_EQ(c.size() - 4, c.rfind(" 5/0")) << c;
    // A region inside a region is refused.
    write_text(dir + "outer.inc", "#include \"inner.inc\" private\n");
    write_text(dir + "inner.inc", "i\n");
    begin(main_name.c_str());
    // The refusal concerns the region, not the file: inner.inc is still read and gives its i.
    run("#include \"outer.inc\" private\n", main_name.c_str());
    EXPECT_TRUE(reported(1015)) << messages();
    EXPECT_EQ("i", text());
}

TEST_F(PreInclude, MacroNamedIncludeAndNestedFiles)
{
    write_text(dir + "outer.h", "#include \"inner.h\"\nouter\n");
    write_text(dir + "inner.h", "inner\n");
    run("#define H \"outer.h\"\n#include H\nend", main_name.c_str());
    EXPECT_EQ("inner outer end", text());
    std::vector<Token> t = own_tokens();
    ASSERT_EQ(3u, t.size());
    EXPECT_EQ(1, t[0].line);
    EXPECT_EQ(2, t[1].line);
    EXPECT_EQ(3, t[2].line);
    EXPECT_EQ(0, t[2].file);
}

TEST_F(PreInclude, AngleIncludeSearchesTheIncludeFolder)
{
    std::string inc = bin_dir() + "include/";
    _mkdir(inc.c_str());
    std::string path = inc + "pp_angle_test.h";
    write_text(path, "angle\n");
    // The header is not in pp_inc, so the quoted form has to go on to the include folder as well.
    run("#include <pp_angle_test.h>\n#include \"pp_angle_test.h\"\n", main_name.c_str());
    // Removed as soon as it has been read, so the shared include folder does not keep it.
    remove(path.c_str());
    EXPECT_EQ("angle angle", text()) << messages();
}

TEST_F(PreInclude, FailuresOfIncludes)
{
    // A missing header costs its own line and nothing more; x is still read.
    run("#include \"no_such_file.h\"\nx", main_name.c_str());
    EXPECT_TRUE(reported(1083)) << messages();
    EXPECT_NE(std::string::npos, messages().find("no_such_file.h"));
    EXPECT_EQ("x", text());
    // A file that includes itself stops at the nesting limit.
    write_text(dir + "self.h", "#include \"self.h\"\n");
    begin(main_name.c_str());
    run("#include \"self.h\"\n", main_name.c_str());
    EXPECT_TRUE(reported(4182)) << messages().substr(0, 200);
    // A block comment left open in an included file is reported there.
    write_text(dir + "open.h", "a /* open\n");
    begin(main_name.c_str());
    // The comment is reported for open.h but goes on in the including file up to its closing mark,
    // so b is swallowed and c remains.
    run("#include \"open.h\"\nb */ c\n", main_name.c_str());
    EXPECT_TRUE(reported(1071)) << messages();
    EXPECT_NE(std::string::npos, messages().find("open.h")) << messages();
    EXPECT_EQ("a c", text());
    // A stray #endif in a header is reported there and leaves the includer's group open.
    write_text(dir + "stray.h", "#endif\n");
    begin(main_name.c_str());
    // If the stray #endif closed the outer group, the real one would be the error; C1020 must come
    // from the header and the group must still end normally.
    run("#if 1\n#include \"stray.h\"\nx\n#endif\ny", main_name.c_str());
    EXPECT_TRUE(reported(1020)) << messages();
    EXPECT_FALSE(reported(1070)) << messages();
    EXPECT_EQ("x y", text());
    // The list takes at most 4,096 files.
    write_text(dir + "last.h", "l\n");
    begin(main_name.c_str());
    char name[32];
    // Begins at the current count, since the main file already has an entry. The names must
    // differ, because equal names share one entry and the list would not fill.
    for (int i = ctx.include_file_count; i < ZK_MAX_FILES; i++) {
        snprintf(name, sizeof name, "f%d.h", i);
        ASSERT_GE(compile_enter_file(&ctx, name), 0);
    }
    // Uses the context with the full list. The header exists on disk, so the list's limit is what
    // refuses it, and the text after it is still read.
    run("#include \"last.h\"\nx", main_name.c_str());
    EXPECT_TRUE(reported(1014)) << messages();
    EXPECT_EQ("x", text());
}

}  // namespace
