// Exit handlers of a compiled program run while its image stands: after
// main returns, before the image is freed, last registered first; exit()
// runs them the same way before the process ends.
#include <gtest/gtest.h>
#include <windows.h>
#include <io.h>
#include <stdio.h>
#include <string>
#include <vector>

#include "zklink.h"
#include "zkinternal.h"
#include "process_support.h"
#include "zklibrary.h"

namespace {

const char handlers[] = "int atexit(void* handler);\n"
                        "void first(void) { printf(\"first\\n\"); }\n"
                        "void second(void) { printf(\"second\\n\"); }\n";

std::string run_source(const std::string& name, const std::string& text)
{
    write_file(test_bin_dir() + "/" + name, text.data(), text.size());
    fflush(stdout);
    int saved = _dup(1);
    std::string out_path = test_bin_dir() + "/image_exit_out.txt";
    FILE* f = fopen(out_path.c_str(), "wb");
    _dup2(_fileno(f), 1);
    int r = ZK_cppRun(name.c_str(), 0, 0, 0);
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    fclose(f);
    std::string out = text_of(out_path), folded;
    remove(out_path.c_str());
    remove((test_bin_dir() + "/" + name).c_str());
    char cache[ZK_PATH_MAX];
    if (image_cache_path(name.c_str(), cache))
        remove(cache);
    for (char c : out)
        if (c != '\r')
            folded += c;
    return std::to_string(r) + ":" + folded;
}

const char child_env[] = "ZK_IMAGE_EXIT_CHILD";

// Starts this test program again with a filter; its exit code, its output
// in *out with line ends folded.
int run_child(const std::string& filter, std::string* out)
{
    std::string text;
    int code = run_self(filter, child_env, &text);
    out->clear();
    for (char c : text)
        if (c != '\r')
            *out += c;
    return code;
}

// What a call prints.
template <typename Call>
std::string printed_by(Call call)
{
    fflush(stdout);
    int saved = _dup(1);
    std::string out_path = test_bin_dir() + "/image_exit_printed.txt";
    FILE* f = fopen(out_path.c_str(), "wb");
    _dup2(_fileno(f), 1);
    call();
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    fclose(f);
    std::string out = text_of(out_path), folded;
    remove(out_path.c_str());
    for (char c : out)
        if (c != '\r')
            folded += c;
    return folded;
}

}  // namespace

TEST(ImageExit, HandlersRunLastFirstWhileTheImageStands)
{
    std::string out = run_source("image_exit_main.c", std::string(handlers) +
                                 "int main() { atexit(first); atexit(second); printf(\"main\\n\"); return 0; }\n");
    EXPECT_NE(out.find("main\nsecond\nfirst\n"), std::string::npos) << out;
}
// In the child: the program ends the process with exit(3).
TEST(ImageExit, ChildProgramCallsExit)
{
    if (!getenv(child_env))
        GTEST_SKIP() << "runs in a child process";
    std::string text = std::string(handlers) +
                       "int main() { atexit(first); atexit(second); printf(\"main\\n\"); exit(3); return 0; }\n";
    write_file(test_bin_dir() + "/image_exit_call.c", text.data(), text.size());
    ZK_cppRun("image_exit_call.c", 0, 0, 0);
    printf("not reached\n");
}

TEST(ImageExit, ExitRunsTheHandlersFirst)
{
    if (getenv(child_env))
        GTEST_SKIP();
    std::string out;
    int code = run_child("ImageExit.ChildProgramCallsExit", &out);
    EXPECT_EQ(code, 3);
    EXPECT_NE(out.find("main\nsecond\nfirst\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("not reached"), std::string::npos) << out;
    remove((test_bin_dir() + "/image_exit_call.c").c_str());
    char cache[ZK_PATH_MAX];
    if (image_cache_path("image_exit_call.c", cache))
        remove(cache);
}
// A module kept loaded registers its handlers as its own: they run when it
// is released, not when the process ends after its image is gone.
TEST(ImageExit, ModuleHandlersRunWhenTheModuleIsReleased)
{
    const std::string lib = std::string(handlers) +
                            "int twice(int x) { return x + x; }\n"
                            "int main(void** out, int v) { atexit(first); atexit(second); if (out) *out = twice; return 0; }\n";
    const char* name = "image_exit_lib.c";
    write_file(test_bin_dir() + "/" + name, lib.data(), lib.size());
    typedef int (*IntFn)(int);
    IntFn f = NULL;
    void* m = NULL;
    std::string loading = printed_by([&] { m = ZK_cppLoad(name, 0, (void**)&f, 0); });
    EXPECT_EQ(loading.find("first"), std::string::npos) << "nothing runs at load: " << loading;
    ASSERT_NE(m, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(4), 8);
    EXPECT_EQ(printed_by([&] { ZK_cppFree(m); }), "second\nfirst\n");

    void* h = ZK_LoadLibrary(name, NULL);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(printed_by([&] { ZK_FreeLibrary(h); }), "second\nfirst\n");
    remove((test_bin_dir() + "/" + name).c_str());
    char cache[ZK_PATH_MAX];
    if (image_cache_path(name, cache))
        remove(cache);
}
