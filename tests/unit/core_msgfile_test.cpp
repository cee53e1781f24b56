// The message file read from a program directory of the test's own.
#include <gtest/gtest.h>
#include <direct.h>
#include <stdio.h>
#include <string>

#include "zkcompile.h"
#include "run_environment.h"
#include "test_support.h"

// Points the program directory at a directory of the test's own for its life.
class OwnProgramDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        strcpy(saved, zk_run_env.program_dir);
        dir = std::string(saved) + "msgtest/";
        _mkdir(dir.c_str());
        remove((dir + "zk.cmp").c_str());
        strcpy(zk_run_env.program_dir, dir.c_str());
        message_file_reset();
    }
    void TearDown() override
    {
        remove((dir + "zk.cmp").c_str());
        strcpy(zk_run_env.program_dir, saved);
        message_file_reset();
    }
    void write_cmp(const std::string& text)
    {
        ASSERT_TRUE(write_file(dir + "zk.cmp", text.data(), text.size()));
        message_file_reset();
    }
    std::string report(int n, int64_t a1, int64_t a2, int64_t a3, int64_t a4)
    {
        CompileContext ctx;
        memset(&ctx, 0, sizeof ctx);
        ctx.root = &ctx;
        ctx.source_name = "c:/m.cpp";
        ctx.settings.compile_mode = ZK_MODE_SILENT;
        ZK_compile_err(n, &ctx, a1, a2, a3, a4, 3);
        std::string text = ctx.message_text ? ctx.message_text : "";
        free(ctx.message_text);
        EXPECT_EQ(1u, ctx.error_count);
        return text;
    }
    char saved[ZK_RUN_PATH_MAX];
    std::string dir;
};

TEST_F(OwnProgramDir, WithoutTheFileMessagesAreTheirNumbers)
{
    char buf[64];
    EXPECT_EQ(0, ZK_GetMsgLine(2045, buf, sizeof buf));
    EXPECT_EQ("c:/m.cpp (3):error C2045\r\n", report(2045, 1, 2, 3, 4));
    // The file is tried again at the next message.
    write_cmp("C2045: again %s%d\n");
    EXPECT_EQ("c:/m.cpp (3):error C2045: again 2\r\n", report(2045, 0x3FFFFFFF, 2, 3, 4));
}

TEST_F(OwnProgramDir, EntryFormat)
{
    write_cmp("junk C1234: first\r\nC1234: second\r\n"
              "C2000:\t  joined \\\r\nlines \\\nthree\n"
              "C6000: note %s\n"
              "C3000: ends here\\");
    char buf[128];
    struct Case { int n; const char* text; };
    const Case cases[] = {
        { 1234, "C1234: first" },                 // the first entry of a number wins
        { 2000, "C2000: joined  lines  three" },  // continuations join with one blank
        { 6000, "note %s" },
        { 3000, "C3000: ends here\\" },
        { 4000, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ((int)strlen(c.text), ZK_GetMsgLine(c.n, buf, sizeof buf)) << c.n;
        EXPECT_STREQ(c.text, buf) << c.n;
    }
}

// An entry with conversions that do not fit its arguments prints a wrong text, safely.
TEST_F(OwnProgramDir, MismatchedEntriesCannotReadWrongArguments)
{
    write_cmp("C2045: %s %s %s %s %s %n %f %p\n"
              "C1083: %d %d %s\n");
    // 2045 gets a name text and an integer; 1083 gets one text.
    std::string a = report(2045, 0x12345, 7, 0, 0);
    EXPECT_EQ(0u, a.find("c:/m.cpp (3):error C2045: "));
    EXPECT_NE(std::string::npos, a.find(" 7 "));
    std::string b = report(1083, (int64_t)(intptr_t)"file.h", 0, 0, 0);
    EXPECT_EQ("c:/m.cpp (3):error C1083: file.h 0 \r\n", b);
}
