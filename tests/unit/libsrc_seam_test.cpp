// The seams to the library sources zkasm.cpp, zkcode.cpp and zkfile.cpp,
// with the stand-ins of tests/libsrc: small sources that the library
// compiles at run time from the work directory, each recording the calls it
// receives. The built-in generator is kept while the code library is loaded.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "libsrc.h"
#include "run_environment.h"
#include "seam_log.h"
#include "shutdown_hooks.h"
#include "zkcodegen.h"
#include "zkcompile.h"
#include "zklink.h"
#include "zkstate.h"

namespace {

typedef int (*IntFn)(void);
typedef SeamLog* (*FileHandlerFn)(void*, char*, int*, int, int);

SeamLog* member_log(void* object)
{
    return object ? (SeamLog*)((void**)object)[2] : NULL;
}

std::vector<SeamCall> calls_of(const SeamLog* log, int slot)
{
    std::vector<SeamCall> out;
    for (int i = 0; log && i < log->count; i++)
        if (log->calls[i].slot == slot)
            out.push_back(log->calls[i]);
    return out;
}

int first_call(const SeamLog* log, int slot)
{
    for (int i = 0; log && i < log->count; i++)
        if (log->calls[i].slot == slot)
            return i;
    return -1;
}

class LibrarySourceSeams : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_work_dir = zk_run_env.work_dir;
        zk_run_env.work_dir = work_dir;
        zk_gen_unit_hook = gen_unit;
    }
    void TearDown() override
    {
        if (module)
            ZK_cppFree(module);
        zk_shutdown_hooks[ZK_SHUTDOWN_SOURCES]();
        zk_run_env.work_dir = saved_work_dir;
        zk_gen_unit_hook = NULL;
    }
    // Compiles a source and loads it; its main publishes the function to call.
    IntFn load(const char* source)
    {
        char* out = NULL;
        int n = ZK_cppCompile(&out, source, (int)strlen(source), ZK_BUILD_CPU | ZK_CC_MODULE, "seam.c",
                              ZK_BASE_DEFAULT);
        messages = n <= 0 && out ? out : "";
        void* f = NULL;
        if (n > 0)
            module = ZK_cppLoad(out, n, &f, 0);
        free(out);
        return (IntFn)f;
    }
    char work_dir[ZK_RUN_PATH_MAX] = ZK_TEST_LIBSRC_DIR;
    char* saved_work_dir = NULL;
    void* module = NULL;
    std::string messages;
};

// answer's value is what its blocks leave in eax; sum's block is followed by code of its own.
const char kBlocks[] =
    "int answer(void)\n{\n    asm { 40 + 2 }\n}\n"
    "int sum(int a)\n{\n    int b = a * 2;\n    asm { 7 }\n    return b + 1;\n}\n"
    "int both(void)\n{\n    return answer() + sum(3);\n}\n"
    "int main(void** out)\n{\n    *out = (void*)both;\n    return 0;\n}\n";

TEST_F(LibrarySourceSeams, AnAsmBlockIsAssembledEncodedAndRun)
{
    IntFn both = load(kBlocks);
    ASSERT_NE(both, nullptr) << messages;
    EXPECT_EQ(both(), 42 + 7);
    SeamLog* asm_log = member_log(libsrc_asm_library);
    SeamLog* code_log = member_log(libsrc_code_library);
    ASSERT_NE(asm_log, nullptr);
    ASSERT_NE(code_log, nullptr);
    // Each block: the code library hears of it, then the assembler gets (context, text, position, end, IR, 0).
    std::vector<SeamCall> blocks = calls_of(asm_log, 0);
    std::vector<SeamCall> told = calls_of(code_log, 6);
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(told.size(), 2u);
    for (int k = 0; k < 2; k++) {
        const intptr_t* a = blocks[k].arg;
        EXPECT_EQ(a[0], told[k].arg[0]) << k;
        EXPECT_NE(a[1], 0) << k;
        EXPECT_LT(a[2], a[3]) << k;
        EXPECT_NE(a[4], 0) << k;
        EXPECT_EQ(a[5], 0) << k;
    }
    EXPECT_EQ(blocks[0].arg[0], blocks[1].arg[0]);
    EXPECT_LT(blocks[0].arg[2], blocks[1].arg[2]);
    EXPECT_EQ(calls_of(code_log, 0).size(), 0u);  // the built-in generator was kept
    // The pre-pass: four operands per record, from 4 bytes into the payload, with one data base.
    std::vector<SeamCall> moved = calls_of(code_log, SEAM_ENCODER_SLOT + 4);
    ASSERT_EQ(moved.size(), 3u * SEAM_OPERANDS);
    const int first_operands[3] = {40, 2, 7};
    for (size_t i = 0; i < moved.size(); i++) {
        EXPECT_EQ(moved[i].arg[0], moved[0].arg[0]) << i;
        EXPECT_EQ(moved[i].arg[2], moved[0].arg[2]) << i;
        if (i % SEAM_OPERANDS == 0)
            EXPECT_EQ(moved[i].arg[3], first_operands[i / SEAM_OPERANDS]) << i;
        else
            EXPECT_EQ(moved[i].arg[1], moved[i - 1].arg[1] + 4) << i;
    }
    EXPECT_EQ(moved[SEAM_OPERANDS].arg[1], moved[0].arg[1] + SEAM_RECORD_BYTES);
    EXPECT_EQ(moved[0].arg[0], blocks[0].arg[0]);  // the compile that wrote the blocks
    // The generator: (context, code, payload, 0, length, &cursor, IR, code positions, jump marks, jump records, count).
    std::vector<SeamCall> made = calls_of(code_log, SEAM_ENCODER_SLOT + 2);
    ASSERT_GE(made.size(), 2u);
    bool seen[2] = {false, false};
    for (const SeamCall& c : made) {
        const intptr_t* a = c.arg;
        EXPECT_EQ(a[0], moved[0].arg[0]);
        EXPECT_NE(a[1], 0);
        EXPECT_EQ(a[3], 0);
        EXPECT_NE(a[5], 0);
        EXPECT_NE(a[6], 0);
        EXPECT_NE(a[7], 0);
        EXPECT_NE(a[8], 0);
        EXPECT_NE(a[9], 0);
        EXPECT_GE(a[10], 0);
        EXPECT_EQ(a[11], 5 * a[4] / SEAM_RECORD_BYTES);  // the bytes it wrote
        if (a[2] + 4 == moved[0].arg[1] && a[4] == 2 * SEAM_RECORD_BYTES)
            seen[0] = true;
        if (a[2] + 4 == moved[2 * SEAM_OPERANDS].arg[1] && a[4] == SEAM_RECORD_BYTES)
            seen[1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    EXPECT_LT(first_call(code_log, SEAM_ENCODER_SLOT + 4), first_call(code_log, SEAM_ENCODER_SLOT + 2));
}

// What the pre-pass's relocation made of an operand is what the block's code uses.
TEST_F(LibrarySourceSeams, ARelocatedOperandReachesTheCode)
{
    IntFn at = load("int at(void)\n{\n    asm { & 5 }\n}\nint main(void** out)\n{\n    *out = (void*)at;\n    return 0;\n}\n");
    ASSERT_NE(at, nullptr) << messages;
    std::vector<SeamCall> moved = calls_of(member_log(libsrc_code_library), SEAM_ENCODER_SLOT + 4);
    ASSERT_EQ(moved.size(), (size_t)SEAM_OPERANDS);
    EXPECT_EQ(moved[0].arg[3], 5 | SEAM_DATA_OPERAND);
    EXPECT_EQ(at(), moved[0].arg[2] + 5);
}

// A block that the assembler refuses drops the assembler library: the block
// is stepped over and the next block compiles zkasm.cpp again.
TEST_F(LibrarySourceSeams, ARefusedBlockIsSteppedOverAndTheAssemblerLoadedAgain)
{
    IntFn f = load("int f(void)\n{\n    int x = 5;\n    asm { nop }\n    asm { 30 + 12 }\n}\n"
                   "int main(void** out)\n{\n    *out = (void*)f;\n    return 0;\n}\n");
    ASSERT_NE(f, nullptr) << messages;
    EXPECT_EQ(f(), 42);
    SeamLog* asm_log = member_log(libsrc_asm_library);
    ASSERT_NE(asm_log, nullptr);
    EXPECT_EQ(calls_of(asm_log, 0).size(), 1u);  // a fresh copy saw only the second block
    EXPECT_EQ(calls_of(member_log(libsrc_code_library), 6).size(), 2u);
}

// A statement that begins with '<' goes to the handler with (context,
// source, position after the '<', end, packed mode); the compile goes on
// where the handler left the position.
TEST_F(LibrarySourceSeams, AFileStatementGoesToTheHandler)
{
    IntFn f = load("int f(void)\n{\n    int x = 2;\n    < x = 100;\n    x = x * 21;\n    < x = 0;\n    return x;\n}\n"
                   "int main(void** out)\n{\n    *out = (void*)f;\n    return 0;\n}\n");
    ASSERT_NE(f, nullptr) << messages;
    EXPECT_EQ(f(), 42);
    ASSERT_NE(libsrc_file_handler, nullptr);
    SeamLog* log = ((FileHandlerFn)libsrc_file_handler)(NULL, NULL, NULL, 0, 0);
    ASSERT_NE(log, nullptr);
    std::vector<SeamCall> c = calls_of(log, 0);
    ASSERT_EQ(c.size(), 2u);
    for (int k = 0; k < 2; k++) {
        EXPECT_NE(c[k].arg[0], 0) << k;
        EXPECT_NE(c[k].arg[1], 0) << k;
        EXPECT_LT(c[k].arg[2], c[k].arg[3]) << k;
        EXPECT_EQ(c[k].arg[4], zk_run_env.packed_mode) << k;
    }
    EXPECT_EQ(c[0].arg[0], c[1].arg[0]);
    EXPECT_LT(c[0].arg[2], c[1].arg[2]);
}

// Name ids that the compile does not know are asked of the code library's name service.
TEST_F(LibrarySourceSeams, TheCodeLibraryNamesWhatTheCompileDoesNotKnow)
{
    char text[32];
    EXPECT_EQ(ZK_compile_get_name_varpos(NULL, SEAM_NAME_ID, text, sizeof text, 0), 0);  // nothing loaded yet
    ASSERT_NE(load("int f(void)\n{\n    asm { 1 }\n}\nint main(void** out)\n{\n    *out = (void*)f;\n    return 0;\n}\n"),
              nullptr)
        << messages;
    int n = ZK_compile_get_name_varpos(NULL, SEAM_NAME_ID, text, sizeof text, 0);
    EXPECT_EQ(std::string(text, n > 0 ? (size_t)n : 0), SEAM_NAME_TEXT);
    EXPECT_EQ(ZK_compile_get_name_varpos(NULL, SEAM_NAME_ID + 1, text, sizeof text, 0), 0);
    std::vector<SeamCall> asked = calls_of(member_log(libsrc_code_library), SEAM_ENCODER_SLOT + 1);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[asked.size() - 2].arg[0], SEAM_NAME_ID);
    EXPECT_EQ(asked.back().arg[0], SEAM_NAME_ID + 1);
}

// The compiles that load the saved compiler state, as they begin.
struct StateLoad {
    int mode;
    bool root;
    std::string name;
    int64_t code_base;
};
std::vector<StateLoad> state_loads;

int recording_state_loader(CompileContext* ctx, const char* block, int64_t length)
{
    state_loads.push_back({ctx->settings.compile_mode, ctx->root == ctx,
                           ctx->source_name ? ctx->source_name : "<none>", ctx->code_base});
    return state_load(ctx, block, length);
}

// ZK_web first runs a compile of its own that only loads the saved compiler
// state (mode 3, no parent, no name, the built-in header's code base), then
// compiles zkweb.cpp and hands the engine the code library.
TEST_F(LibrarySourceSeams, TheWebEngineComesAfterAPreparatoryCompileAndGetsTheCodeLibrary)
{
    state_loads.clear();
    zk_state_loader = recording_state_loader;
    void* engine = ZK_web();
    zk_state_loader = state_load;
    ASSERT_NE(engine, nullptr);
    ASSERT_GE(state_loads.size(), 1u);  // zkweb.cpp itself may come from the image cache
    EXPECT_EQ(state_loads[0].mode, 3);
    EXPECT_TRUE(state_loads[0].root);
    EXPECT_EQ(state_loads[0].name, "");
    EXPECT_EQ(state_loads[0].code_base, -16);
    ASSERT_NE(member_log(libsrc_code_library), nullptr);  // the stand-in of the work directory
    EXPECT_EQ(((void**)engine)[ZK_WEB_MEMBER_CODE], libsrc_code_library);
}

}  // namespace
