// Token texts in messages, the syntax-error reporter and the report-file line appender.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>

#include "zkcompile.h"
#include "run_environment.h"
#include "test_support.h"

static void silent_context(CompileContext* ctx)
{
    memset(ctx, 0, sizeof *ctx);
    ctx->root = ctx;
    ctx->source_name = "c:/s.cpp";
    ctx->settings.compile_mode = ZK_MODE_SILENT;
    ctx->current_line = 1;
}

TEST(TokenText, OperatorsLiteralsAndBytes)
{
    CompileContext ctx;
    silent_context(&ctx);
    struct Case { std::string token; const char* text; int used; };
    const Case cases[] = {
        { "!=x", "!=", 2 }, { "<<=1", "<<=", 3 }, { "&&b", "&&", 2 }, { "<b", "<", 1 }, { ">=", ">=", 2 },
        { "abc;", "abc;", 4 }, { "ab\x05" "c", "ab", 2 }, { "%=", " =", 2 }, { "a%s", "a s", 3 },
        { std::string("\x0f\x2a\0\0\0", 5), "constant: 42.000000", 5 },
        { std::string("\xc8", 1), "0xC8", 1 }, { std::string("\x0f\x01", 2), "\x0f", 1 },
    };
    char buf[64];
    for (const Case& c : cases) {
        int used = token_text_at(&ctx, c.token.data(), (int)c.token.size(), buf, sizeof buf);
        EXPECT_STREQ(c.text, buf) << c.token;
        EXPECT_EQ(c.used, used) << c.token;
    }
    free(ctx.message_text);
}

TEST(SyntaxError, NamesTheTokenAndStepsOverIt)
{
    CompileContext ctx;
    silent_context(&ctx);
    std::string text = std::string("\x05\x02", 2) + "foo;";
    int after = error_syntax_at_token(&ctx, text.c_str(), 0, (int)text.size(), ';', 5);
    EXPECT_EQ(6, after);  // a run of source bytes up to the next marker
    EXPECT_EQ(1u, ctx.error_count);
    EXPECT_EQ("c:/s.cpp (1):error C2143: syntax error: ';' expected before 'foo;'\r\n",
              std::string(ctx.message_text));
    // Nothing significant before the end: no message.
    std::string blank = "\x05\x05";
    EXPECT_EQ(2, error_syntax_at_token(&ctx, blank.c_str(), 0, 2, ';', 5));
    EXPECT_EQ(1u, ctx.error_count);
    free(ctx.message_text);
}

TEST(ReportLines, AppendedWithPrefixAndSuffix)
{
    std::string path = std::string(zk_run_env.program_dir) + "core_lines.txt";
    remove(path.c_str());
    log_append_line(NULL, path.c_str(), "first", NULL);
    log_append_line("main.cpp", path.c_str(), "second", "kind");
    std::vector<unsigned char> data;
    ASSERT_TRUE(read_file(path, data));
    EXPECT_EQ("\r\nfirst\r\n(kind)   second        main.cpp", std::string(data.begin(), data.end()));
    remove(path.c_str());
    log_append_line(NULL, "z:/no/such/dir/x.txt", "lost", NULL);  // nothing happens
}

static void* no_memory(size_t) { return NULL; }

// A message that cannot be printed for want of memory still counts.
TEST(Reporter, UnprintableMessagesStillCount)
{
    CompileContext ctx;
    silent_context(&ctx);
    zk_message_alloc = no_memory;
    ZK_compile_err(1020, &ctx, 0, 0, 0, 0, 1);
    ctx.settings.warning_flag = 1;
    ZK_compile_err(2065, &ctx, 0, 0, 0, 0, 1);
    zk_message_alloc = malloc;
    EXPECT_EQ(1u, ctx.error_count);
    EXPECT_EQ(1, ctx.warning_count);
    EXPECT_EQ(0, ctx.settings.warning_flag);
    EXPECT_EQ(nullptr, ctx.message_text);
}
