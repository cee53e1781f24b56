// The include-file list's limit and cut type-code texts.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>

#include "zkcompile.h"
#include "zkpreprocess.h"

// Fills one context's include-file list up to its limit, then checks that a known name is still
// found and a new one is refused with C1014. A second test prints type codes into buffers too
// small for them and checks the length returned. The first test sets up its context by hand, so it
// frees the list and the message text itself.
TEST(IncludeFiles, TheFileAfterTheLastIndexIsRefused)
{
    CompileContext ctx;
    memset(&ctx, 0, sizeof ctx);
    ctx.root = &ctx;
    ctx.settings.compile_mode = ZK_MODE_SILENT;
    char name[32];
    for (int i = 0; i < ZK_MAX_FILES; i++) {
        snprintf(name, sizeof name, "f%d.h", i);
        ASSERT_EQ(i, compile_enter_file(&ctx, name));
    }
    EXPECT_EQ(0u, ctx.error_count);
    // A known file is still found; a new one would alias file 0 in positions.
    EXPECT_EQ(17, compile_enter_file(&ctx, "F17.H"));
    EXPECT_EQ(-1, compile_enter_file(&ctx, "one_more.h"));
    EXPECT_EQ(1u, ctx.error_count);
    EXPECT_NE(std::string::npos, std::string(ctx.message_text).find("C1014: "));
    EXPECT_NE(std::string::npos, std::string(ctx.message_text).find("'one_more.h'")) << ctx.message_text;
    // The count has not moved: "F17.H" matched f17.h whatever its case, and the refused name took
    // no slot.
    EXPECT_EQ(ZK_MAX_FILES, ctx.include_file_count);
    EXPECT_STREQ("f4095.h", ZK_get_headfile(ctx.include_files, 4095));
    EXPECT_EQ(nullptr, ZK_get_headfile(ctx.include_files, 4096));
    EXPECT_EQ(nullptr, ZK_get_headfile(ctx.include_files, -1));
    free(ctx.include_files);
    free(ctx.message_text);
}

TEST(TypeCodeText, CutTextsReportWhatWasWritten)
{
    struct Case { int code; int capacity; const char* text; };
    const Case cases[] = {
        { ZK_TC_UINT, 64, "unsigned int" }, { ZK_TC_UINT, 5, "unsi" }, { ZK_TC_UINT64, 10, "unsigned " },
        { ZK_KIND_USING_NAMESPACE, 6, "using" }, { ZK_TC_POINTER, 8, "" }, { ZK_TC_DOUBLE, 2, "d" },
    };
    for (const Case& c : cases) {
        // Filled with 0xEE so that a missing terminator shows as extra bytes. Capacity 5 leaves
        // four characters and the NUL: "unsi", length 4.
        std::string buf((size_t)c.capacity, '\xEE');
        int n = type_code_to_text(NULL, c.code, &buf[0], c.capacity, 0, NULL);
        EXPECT_EQ((int)strlen(c.text), n) << c.code << " " << c.capacity;
        EXPECT_STREQ(c.text, buf.c_str()) << c.code << " " << c.capacity;
        EXPECT_LT(n, c.capacity);
    }
}
