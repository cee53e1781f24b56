// The saved state across compiles and processes: the compile that writes
// zka.exp, the second compile of the process (its block in memory) and the
// first compile of the next process (the file) give one image.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include <functional>

#include "zkstate.h"
#include "zklink.h"
#include "process_support.h"
#include "run_environment.h"

namespace {

const char child_env[] = "ZK_SAVED_STATE_CHILD";
const char program[] = "int add(int a, int b) { return a + b; }\n"
                       "int main() { printf(\"%d\\n\", add(40, 2)); return 0; }\n";

// loads counts the calls of the loader and accepted adds up its results, so a refused block raises
// only loads. Tests that measure more than one compile set both back to 0 in between.
int loads, accepted;

// Put into zk_state_loader in place of state_load, it passes the block on unchanged and hands back
// the real result, so counting does not alter the compile.
int counting_loader(CompileContext* ctx, const char* block, int64_t length)
{
    loads++;
    int r = state_load(ctx, block, length);
    accepted += r;
    return r;
}

std::vector<unsigned char> compiled_image()
{
    CompileOptions request;
    memset(&request, 0, sizeof request);
    // The copy takes the terminating zero along, while source_length below leaves it out.
    std::vector<char> text(program, program + sizeof program);
    request.source_text = text.data();
    request.source_length = (uint32_t)strlen(program);
    request.file_name = "saved_state_prog.c";
    request.module_image = 1;
    request.mode1_flag = 1;
    request.code_base = ZK_BASE_DEFAULT;
    compile_and_build(&request, NULL);
    std::vector<unsigned char> image;
    if (request.image)
        image.assign(request.image, request.image + request.image_length);
    // A non-fatal check, because the function returns a value and still has buffers to free; on
    // failure the caller gets an empty image.
    EXPECT_FALSE(image.empty()) << (request.message_text ? request.message_text : "");
    free(request.image);
    free(request.message_text);
    return image;
}

std::string state_path()
{
    return std::string(ZK_path()) + ZK_STATE_FILE;
}

// Set by run_child for the child process only. When present, PrivateProgramDir takes over the
// parent's directory instead of filling one of its own.
const char dir_env[] = "ZK_SAVED_STATE_DIR";

// A program directory of the test's own, with the built-in header and the
// message file, so that the state file it writes and damages is no other
// test's; the process's own is restored afterwards.
struct PrivateProgramDir {
    char saved[ZK_RUN_PATH_MAX];
    std::string dir;
    PrivateProgramDir()
    {
        memcpy(saved, zk_run_env.program_dir, sizeof saved);
        const char* given = getenv(dir_env);
        // The path must end in a separator, since state_path and the copies below append file
        // names directly to it.
        dir = given ? given : std::string(saved) + "saved_state_images/";
        // A child skips the copying: the files are already there, and a freshly written header
        // would be newer than zka.exp, which would make the state stale.
        if (!given) {
            CreateDirectoryA(dir.c_str(), NULL);
            for (const char* f : {"zka.h", "zkapi.h", "zk.cmp"}) {
                std::vector<unsigned char> bytes;
                read_file(std::string(saved) + f, bytes);
                write_file(dir + f, bytes.data(), bytes.size());
            }
        }
        snprintf(zk_run_env.program_dir, sizeof zk_run_env.program_dir, "%s", dir.c_str());
        // A block kept in memory from the previous directory would otherwise serve the next
        // compile, and the state file here would not be used.
        state_cache_free();
    }
    ~PrivateProgramDir()
    {
        state_cache_free();
        memcpy(zk_run_env.program_dir, saved, sizeof saved);
    }
};

// Runs the tests chosen by filter in a new process of this same executable and waits for it. The
// result is the child's exit code, 0 when nothing failed, or -1 when it could not be started.
int run_child(const std::string& filter)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string cmd = std::string("\"") + exe + "\" --gtest_filter=" + filter;
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    // The child finds out its role and directory from the environment it starts with. Both
    // variables are removed right after the start, so processes started later do not inherit them.
    SetEnvironmentVariableA(child_env, "1");
    SetEnvironmentVariableA(dir_env, zk_run_env.program_dir);
    PROCESS_INFORMATION pi;
    BOOL ok = start_process(NULL, line.data(), FALSE, NULL, &si, &pi);
    SetEnvironmentVariableA(child_env, NULL);
    SetEnvironmentVariableA(dir_env, NULL);
    if (!ok)
        return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    // Preset to a failure, so an exit code that cannot be read does not pass for success.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return (int)code;
}

}  // namespace

#if defined(_WIN64)
// In the child: the first compile of a process reads zka.exp.
TEST(SavedStateImages, ChildCompilesWithTheStateFile)
{
    if (!getenv(child_env))
        GTEST_SKIP() << "runs in a child process";
    PrivateProgramDir dir;
    zk_state_loader = counting_loader;
    std::vector<unsigned char> image = compiled_image();
    zk_state_loader = state_load;
    // The counters need no reset, as run_child starts this test alone in a new process. One call
    // and one acceptance mean the first block offered was taken.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(accepted, 1) << "the state file was loaded, the header not compiled";
    // The exit code can only tell pass from fail, so the image itself goes back to the parent
    // through this file.
    ASSERT_TRUE(write_file(test_bin_dir() + "/saved_state_child.exp", image.data(), image.size()));
}

TEST(SavedStateImages, OneImageFromEveryRouteToTheState)
{
    if (getenv(child_env))
        GTEST_SKIP();
    PrivateProgramDir dir;
    // With no file and no block in memory, the first compile has to compile the header and write
    // the state.
    remove(state_path().c_str());

    loads = accepted = 0;
    zk_state_loader = counting_loader;
    std::vector<unsigned char> first = compiled_image();
    EXPECT_EQ(accepted, 1) << "the header's state, saved, serves the compile";
    std::vector<unsigned char> state;
    ASSERT_TRUE(read_file(state_path(), state)) << "zka.exp written";
    // The block of the first compile is still in memory, because state_cache_free is not called in
    // between.
    loads = accepted = 0;
    std::vector<unsigned char> second = compiled_image();
    zk_state_loader = state_load;
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(accepted, 1);
    std::vector<unsigned char> again;
    ASSERT_TRUE(read_file(state_path(), again));
    EXPECT_EQ(again, state) << "the second compile does not write zka.exp";

    std::string child_image = test_bin_dir() + "/saved_state_child.exp";
    // An image left by an earlier run must not be taken for the child's. A skipped child test
    // would also exit with 0, so it is the file read below that proves the child compiled.
    remove(child_image.c_str());
    EXPECT_EQ(run_child("SavedStateImages.ChildCompilesWithTheStateFile"), 0);
    std::vector<unsigned char> third;
    ASSERT_TRUE(read_file(child_image, third));
    remove(child_image.c_str());

    EXPECT_EQ(first, second);
    EXPECT_EQ(second, third) << "the next process's first compile gives the same image";
    remove(state_path().c_str());
}
#endif

// A state file cut short or with a section count past its bytes is never
// loaded; the header is compiled again and the file rewritten whole.
TEST(SavedStateImages, DamagedStateFileIsCompiledAgain)
{
    if (getenv(child_env))
        GTEST_SKIP();
    PrivateProgramDir dir;
    // A sound block of this build, made by one compile.
    remove(state_path().c_str());
    CompileContext* ctx = (CompileContext*)calloc(1, sizeof(CompileContext));
    ByteBuffer ir = {NULL, 0, 0};
    char text[] = "int x;\n";
    // Beginning a compile is enough to have the header compiled and zka.exp written, so no program
    // is built here.
    ZK_compile_begin(ctx, NULL, text, (int)strlen(text), &ir, "saved_state_damaged.c", ZK_MODE_QUIET, 0, 0,
                     ZK_BASE_DEFAULT);
    free(ir.data);
    ZK_compile_end(ctx, ZK_END_CALLER);
    free(ctx->message_text);
    free(ctx);
    std::vector<unsigned char> sound;
    ASSERT_TRUE(read_file(state_path(), sound));
    // The cases below overwrite the four bytes at ZK_IMAGE_HEADER_SIZE + 4, so the block must
    // reach beyond them.
    ASSERT_GT(sound.size(), (size_t)ZK_IMAGE_HEADER_SIZE + 8);

    struct Case {
        const char* what;
        // Changes a copy of the sound block in place. Filling the count's four bytes with 0x7f
        // gives 2139062143, far past the block's end, and filling them with 0xff gives -1.
        std::function<void(std::vector<unsigned char>&)> mutate;
    } cases[] = {
        {"cut short", [](std::vector<unsigned char>& b) { b.resize(b.size() / 2); }},
        {"cut to its header", [](std::vector<unsigned char>& b) { b.resize(ZK_IMAGE_HEADER_SIZE); }},
        {"constant count past the end",
         [](std::vector<unsigned char>& b) { memset(&b[ZK_IMAGE_HEADER_SIZE + 4], 0x7f, 4); }},
        {"negative constant count",
         [](std::vector<unsigned char>& b) { memset(&b[ZK_IMAGE_HEADER_SIZE + 4], 0xff, 4); }},
        {"empty", [](std::vector<unsigned char>& b) { b.clear(); }},
    };
    for (auto& c : cases) {
        std::vector<unsigned char> damaged = sound;
        c.mutate(damaged);
        ASSERT_TRUE(write_file(state_path(), damaged.data(), damaged.size())) << c.what;
        // The block in memory is still sound and would hide the damaged file, so it is dropped
        // before each compile.
        state_cache_free();
        loads = accepted = 0;
        zk_state_loader = counting_loader;
        CompileContext* k = (CompileContext*)calloc(1, sizeof(CompileContext));
        ByteBuffer b = {NULL, 0, 0};
        ZK_compile_begin(k, NULL, text, (int)strlen(text), &b, "saved_state_damaged.c", ZK_MODE_QUIET, 0, 0,
                         ZK_BASE_DEFAULT);
        zk_state_loader = state_load;
        EXPECT_EQ(k->error_count, 0u) << c.what;
        // Exactly one acceptance: a second would mean the damaged block was taken too. loads is
        // left unchecked, so the case holds whether or not the damaged bytes get as far as the
        // loader.
        EXPECT_EQ(accepted, 1) << c.what << ": loaded once the header was compiled again";
        free(b.data);
        ZK_compile_end(k, ZK_END_CALLER);
        free(k->message_text);
        free(k);
        std::vector<unsigned char> rewritten;
        ASSERT_TRUE(read_file(state_path(), rewritten)) << c.what;
        // Compared byte for byte, so compiling the same header again must also give the same state
        // each time.
        EXPECT_EQ(rewritten, sound) << c.what << ": the file is whole again";
    }
    remove(state_path().c_str());
}
