// A program source with option lines added by the program runner: the options
// reach the compile (settings, function records), the program's own option
// lines still count, and messages name the program's own line numbers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "program_source.h"
#include "zkcompile.h"

#if defined(_WIN64)
// Builds sources with and without added option lines, compiles each in a front-end-only session
// for the CPU the test itself was built for, and checks what the session recorded. A Front does
// the whole compile in its constructor, so the tests only read its context and its copy of the
// messages. One test compares settings, stack size and function records with a table, the other
// looks for the expected line number in the messages.
static const int test_cpu = ZK_CPU_X64;
#else
static const int test_cpu = ZK_CPU_X32;
#endif

namespace {

// The front end over a source with the given options added, up to the link step.
struct Front {
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    std::string messages;
    Front(const std::string& src, std::vector<const char*> options)
    {
        size_t n = 0;
        // The result is measured by n and released with free, so it is copied into a string first;
        // the compile calls then get a writable pointer to that copy.
        char* with = program_source_with_options(src.data(), src.size(), options.data(), (int)options.size(), &n);
        std::string text(with, n);
        free(with);
        ByteBuffer begin_ir = { 0, 0, 0 };
        ZK_compile_begin(ctx, NULL, &text[0], (int)text.size(), &begin_ir, "prog.c", ZK_MODE_FRONT_ONLY, test_cpu, 0,
                         ZK_BASE_DEFAULT);
        free(begin_ir.data);
        ByteBuffer ir = { 0, 0, 0 };
        ZK_compile_source(ctx, &text[0], (int)text.size(), &ir, 1, NULL, NULL);
        // Without any message the pointer may be NULL, and messages then stays empty.
        if (ctx->message_text)
            messages.assign(ctx->message_text, (size_t)ctx->message_length);
    }
    ~Front()
    {
        // The text is freed here and the pointer cleared before ZK_compile_end, so the context
        // never carries a dangling pointer into that call. The context itself goes last.
        free(ctx->message_text);
        ctx->message_text = NULL;
        ZK_compile_end(ctx, ZK_END_FREE);
        free(ctx);
    }
    // -1 without function records, else 1 when every record says no register variables, 0 when none does.
    int no_register_variables() const
    {
        int seen[2] = { 0, 0 };
        for (int i = 0; i < ctx->function_record_count; i++)
            seen[ctx->function_records[i].no_register_variables ? 1 : 0]++;
        // Records that disagree also give -1, which equals neither 0 nor 1 and so fails the
        // comparison in the test.
        if (!ctx->function_record_count || (seen[0] && seen[1]))
            return -1;
        return seen[1] ? 1 : 0;
    }
};

const char* const plain_program = "int helper(int x) { int s = 0; for (int i = 0; i < x; i++) s += i; return s; }\n"
                                  "int main() { return helper(3); }\n";
// Option lines, comments and a blank line of the program's own head.
const char* const headed_program = "/* a head\n   of two lines */\n#define ZKstack 4\n// note\n\n#define ZKlev 2\n"
                                   "int main() { return 0; }\n";

TEST(ProgramOptions, TheOptionLinesReachTheCompile)
{
    struct Case {
        const char* src;
        std::vector<const char*> options;
        int nr, nv, stack, level;
    };
    // Stack sizes are in units of 0x100000: ZKstack=2 expects 0x200000, and the head's ZKstack 4
    // expects 0x400000. The level is one below the number written, so ZKlev 2 expects 1.
    const Case cases[] = {
        { plain_program, {}, 0, 0, 0x100000, 0 },
        { plain_program, { "ZKnr" }, 1, 0, 0x100000, 0 },
        { plain_program, { "ZKnv" }, 0, 1, 0x100000, 0 },
        { plain_program, { "ZKnr", "ZKnv" }, 1, 1, 0x100000, 0 },
        { plain_program, { "ZKstack=2" }, 0, 0, 0x200000, 0 },
        { headed_program, { "ZKnv" }, 0, 1, 0x400000, 1 },
        { headed_program, { "ZKnr" }, 1, 0, 0x400000, 1 },
    };
    for (const Case& c : cases) {
        std::string label = std::string(c.src).substr(0, 20) + " +" + std::to_string(c.options.size());
        Front f(c.src, c.options);
        ASSERT_EQ(0u, f.ctx->error_count) << label << f.messages;
        EXPECT_EQ(c.nr, f.ctx->settings.nr_flag) << label;
        EXPECT_EQ(c.nv, f.ctx->settings.nv_flag) << label;
        // The same expected value is checked twice, first as a setting and here as it arrived in
        // every function record.
        EXPECT_EQ(c.nv, f.no_register_variables()) << label;
        EXPECT_EQ(c.stack, f.ctx->stack_size) << label;
        EXPECT_EQ(c.level, f.ctx->settings.warning_level) << label;
    }
}

TEST(ProgramOptions, MessagesKeepTheProgramsLineNumbers)
{
    const char* const sources[] = {
        "int main()\n{\n    return undeclared_name;\n}\n",
        "\n// head\n#define ZKstack 2\nint main()\n{\n    return undeclared_name;\n}\n",
        "/* a block\n comment */\n#define ZKlev 1\nint main()\n{\n    return undeclared_name;\n}\n",
        "int a; /* not the head */\n#define ZKlev 1\nint main()\n{\n    return undeclared_name;\n}\n",
    };
    const int lines[] = { 3, 6, 6, 5 };
    for (int i = 0; i < 4; i++) {
        std::string plain, with;
        {
            Front f(sources[i], {});
            plain = f.messages;
        }
        {
            Front f(sources[i], { "ZKnr", "ZKnv" });
            with = f.messages;
        }
        std::string at = "prog.c (" + std::to_string(lines[i]) + "):";
        EXPECT_NE(std::string::npos, plain.find(at)) << plain;
        EXPECT_NE(std::string::npos, with.find(at)) << with;
    }
}

}  // namespace
