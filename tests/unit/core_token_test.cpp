// Token-stream reading: markers applied and stepped over, balanced skips, file names.
#include <gtest/gtest.h>

#include "core_support.h"
#include "zktoken.h"

// Builds a token stream byte by byte.
struct Stream {
    std::string bytes;
    Stream& text(const char* s) { bytes += s; return *this; }
    Stream& b(int v) { bytes += (char)v; return *this; }
    Stream& i32(int32_t v) { bytes.append((const char*)&v, 4); return *this; }
    Stream& file_line(int file, int line) { return b(6).i32(file).i32(line); }
    Stream& line(int l) { return b(8).i32(l); }
    Stream& control(int code, int value) { return b(7).b(code).i32(value); }
    Stream& name(int id) { return b(9).i32(id); }
    int end() const { return (int)bytes.size(); }
    const char* p() const { return bytes.c_str(); }
};

class TokenRead : public ::testing::Test {
protected:
    void SetUp() override { begin_own(&ctx, "tok.cpp", 1); }
    void TearDown() override { ZK_compile_end(&ctx, ZK_END_FREE); }
    CompileContext ctx;
};

TEST_F(TokenRead, NextCharAppliesFileAndLineMarkers)
{
    Stream s;
    s.b(2).b(5).line(10).b(4).b(2).text("x").b(2).file_line(3, 20).b(2).b(1).text("y");
    char ch = 0;
    ctx.current_line = 1;
    int p = ZK_compile_get_nextchar(&ctx, s.p(), 0, s.end(), &ch);
    EXPECT_EQ('x', ch);
    EXPECT_EQ(s.bytes.find('x'), (size_t)p);
    EXPECT_EQ(11, ctx.current_line);  // the line marker, then one newline
    p = ZK_compile_get_nextchar(&ctx, s.p(), p + 1, s.end(), &ch);
    EXPECT_EQ('y', ch);
    EXPECT_EQ(3, ctx.current_file);
    EXPECT_EQ(21, ctx.current_line);
    // At the end: the end, and a byte below 9 (0 when the start was the end).
    p = ZK_compile_get_nextchar(&ctx, s.p(), s.end(), s.end(), &ch);
    EXPECT_EQ(s.end(), p);
    EXPECT_EQ(0, ch);
    Stream t;
    t.b(5).b(4);
    EXPECT_EQ(t.end(), ZK_compile_get_nextchar(&ctx, t.p(), 0, t.end(), &ch));
    EXPECT_LT((unsigned char)ch, 9);
    // Names and literals are not applied: the reader stops on them.
    Stream u;
    u.b(5).name(1234);
    EXPECT_EQ(1, ZK_compile_get_nextchar(&ctx, u.p(), 0, u.end(), &ch));
    EXPECT_EQ(9, ch);
}

TEST_F(TokenRead, ControlMarkersChangeTheState)
{
    struct Step { int code; int value; int pack; int depth; };
    const Step steps[] = {
        { 3, 8, 8, 0 },   // set
        { 1, 0, 8, 1 },   // push without changing
        { 1, 2, 2, 2 },   // push and set
        { 2, 0, 8, 1 },   // pop
        { 2, 0, 8, 0 },
        { 2, 0, 0, 0 },   // pop on an empty stack gives 0
        { 99, 5, 0, 0 },  // unknown codes change nothing
    };
    for (const Step& st : steps) {
        Stream s;
        s.control(st.code, st.value).text("z");
        char ch;
        ZK_compile_get_nextchar(&ctx, s.p(), 0, s.end(), &ch);
        EXPECT_EQ(st.pack, ctx.pack_value) << st.code << " " << st.value;
        EXPECT_EQ(st.depth, ctx.pack_count) << st.code;
    }
    Stream m;
    m.line(41).control(0, 0x5000).control(4, 7).control(6, 0).text("q");
    char ch;
    ZK_compile_get_nextchar(&ctx, m.p(), 0, m.end(), &ch);
    EXPECT_EQ(0x5000, ctx.position_mark);
    EXPECT_EQ(41u, ctx.position_mark_line);
    EXPECT_EQ(7, ctx.private_scope_number);
    EXPECT_EQ(1u, ctx.private_scope);
    EXPECT_EQ(1, ctx.settings.c_mode_depth);
}

// Every marker's payload may hold any byte: the skip must step over it whole.
TEST_F(TokenRead, SkipsStepOverEveryMarkerByItsLength)
{
    const int sizes[] = { 0, 0, 0, 0, 0, 0, 9, 6, 5, 5, 5, 5, 5, 2, 3, 5, 5, 5, 9, 9, 9, 2, 2 };
    for (int marker = 6; marker <= 22; marker++) {
        Stream s;
        s.text("a(b").b(marker);
        for (int k = 1; k < sizes[marker]; k++)
            s.b(')');
        s.text(")c)");
        int pos = 2;
        char ch = 0;
        ZK_compile_skip_source_code(&ctx, s.p(), &pos, s.end(), 3, NULL);
        EXPECT_EQ(s.end() - 3, pos) << "marker " << marker;
        (void)ch;
    }
}

TEST_F(TokenRead, BalancedSkips)
{
    struct Case { const char* text; int start; int mode; int at; };
    const Case cases[] = {
        { "(a(b)c)d)x", 1, 3, 6 },     // the ')' that matches
        { "a[b[1]]]x", 2, 4, 6 },
        { "{a{b}}}x", 1, 13, 5 },
        { "A,(b>c)>x", 0, 2, 7 },      // '>' inside parentheses is passed
        { "a<b>,c>x", 0, 2, 6 },       // nested arguments
        { "x=(a;b);y{", 0, 5, 7 },     // groups skipped, ';' stops
        { "f(a){b}", 0, 0, 4 },
        { "ab(c)", 0, 1, 2 },
        { "a?b:c", 0, 6, 3 },
        { "f(a,b),c", 0, 14, 6 },      // the ',' at this level
        { "x /* ) */ )y", 0, 3, 10 },  // comments are passed
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        int pos = c.start;
        ZK_compile_skip_source_code(&ctx, t.c_str(), &pos, (int)t.size(), c.mode, NULL);
        EXPECT_EQ(c.at, pos) << c.text;
    }
    // Early end of template arguments is told through out.
    std::string t = "a;b>";
    int pos = 0;
    unsigned char out = 0;
    ZK_compile_skip_source_code(&ctx, t.c_str(), &pos, (int)t.size(), 2, &out);
    EXPECT_EQ(255, out);
    EXPECT_EQ(1, pos);
}

TEST_F(TokenRead, LineBreaksInSkipsAndMode12)
{
    Stream s;
    s.text("(a").b(2).text("b").b(2).text(")z");
    ctx.current_line = 5;
    int pos = 1;
    char ch = 0;
    ZK_compile_skip_source_code(&ctx, s.p(), &pos, s.end(), 3, &ch);
    EXPECT_EQ(7, ctx.current_line);
    EXPECT_EQ(')', ch);
    std::string copy = s.bytes;
    ctx.current_line = 5;
    pos = 0;
    ZK_compile_skip_source_code(&ctx, &copy[0], &pos, (int)copy.size(), 12, NULL);
    EXPECT_EQ(std::string::npos, copy.find('\x02'));
    EXPECT_EQ(5, ctx.current_line);
    // Mode 10 finds a name and restores the line.
    Stream n;
    n.b(2).name(77).text("(");
    pos = 0;
    ZK_compile_skip_source_code(&ctx, n.p(), &pos, n.end(), 10, (void*)(intptr_t)77);
    EXPECT_EQ(-1, pos);
    EXPECT_EQ(5, ctx.current_line);
    pos = 0;
    ZK_compile_skip_source_code(&ctx, n.p(), &pos, n.end(), 10, (void*)(intptr_t)78);
    EXPECT_EQ(0, pos);
}

TEST_F(TokenRead, BracketedFileNames)
{
    int id = intern(&ctx, "stdio");
    Stream s;
    s.b(5).name(id).text(".h>rest");
    int pos = 0;
    char buf[64];
    EXPECT_EQ(1, ZK_getbuf_filename(&ctx, s.p(), &pos, s.end(), buf, sizeof buf, NULL));
    EXPECT_STREQ("stdio.h", buf);
    EXPECT_EQ('r', s.bytes[(size_t)pos]);
    // A name cut to the buffer, and a missing '>' up to the end.
    Stream t;
    t.text("abcdefgh");
    pos = 0;
    EXPECT_EQ(0, ZK_getbuf_filename(&ctx, t.p(), &pos, t.end(), buf, 5, NULL));
    EXPECT_STREQ("abcd", buf);
    EXPECT_EQ(t.end(), pos);
}
