// Windows libraries named by compiled programs: a library that a source
// names is found as a file at compile time and never runs inside the
// compiler; the program loads it when it runs, by #pragma lib, LoadLibraryA
// and dlopen, calls its function and frees it.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "process_support.h"
#include "zkcompile.h"
#include "zkimage.h"

namespace {

int marker_loads()
{
    char text[16] = "";
    if (!GetEnvironmentVariableA("ZK_MARKER_LOADS", text, sizeof text))
        return 0;
    return atoi(text);
}

std::string compile(const char* name, const char* source, char** image, int* length)
{
    std::string path = bin_dir() + "\\" + name;
    write_file(path, source, strlen(source));
    *image = NULL;
    *length = ZK_cppCompile(image, path.c_str(), 0, ZK_BUILD_CPU | ZK_CC_MODULE, NULL, ZK_BASE_DEFAULT);
    return *length > 0 ? std::string() : std::string(*image ? *image : "no messages");
}

TEST(LibraryDll, ANamedLibraryRunsOnlyWhenTheProgramRuns)
{
    SetEnvironmentVariableA("ZK_MARKER_LOADS", NULL);
    const char source[] =
        "#pragma lib \"zk_marker.dll\"\n"
        "int main() { return 0; }\n";
    char* image;
    int n;
    std::string messages = compile("dll_named.c", source, &image, &n);
    ASSERT_GT(n, 0) << messages;
    EXPECT_EQ(marker_loads(), 0) << "the library's start-up code ran inside the compiler";
    EXPECT_EQ(GetModuleHandleA("zk_marker.dll"), nullptr);
    EXPECT_EQ(ZK_functionRun(image, n, 0, 0, 0, 0, ZK_RUN_RESULT_QUIET, NULL), 0);
    EXPECT_EQ(marker_loads(), 1) << "the program loads it when it runs";
    free(image);
}

TEST(LibraryDll, AProgramLoadsCallsAndFreesALibraryByLoadLibraryAndDlopen)
{
    const char source[] =
        "void* LoadLibraryA(const char* name);\n"
        "void* GetProcAddress(void* module, const char* name);\n"
        "int FreeLibrary(void* module);\n"
        "void* dlopen(const char* name, int mode);\n"
        "void* dlsym(void* module, const char* name);\n"
        "int dlclose(void* module);\n"
        "int main() {\n"
        "    void* h = LoadLibraryA(\"zk_marker.dll\");\n"
        "    int (*f)(void) = (int (*)(void))GetProcAddress(h, \"marker_value\");\n"
        "    void* d = dlopen(\"zk_marker.dll\", 0);\n"
        "    int (*g)(void) = (int (*)(void))dlsym(d, \"marker_value\");\n"
        "    int missing = GetProcAddress(h, \"no_such_function\") == 0;\n"
        "    int none = LoadLibraryA(\"zk_no_such_library.dll\") == 0;\n"
        "    int r = f() + g() + missing + none;\n"
        "    dlclose(d);\n"
        "    FreeLibrary(h);\n"
        "    return r;\n"
        "}\n";
    char* image;
    int n;
    std::string messages = compile("dll_calls.c", source, &image, &n);
    ASSERT_GT(n, 0) << messages;
    std::vector<char> copy(image, image + n);
    free(image);
    // Run as a process of its own: the status is what main returned.
    std::string exe_path = bin_dir() + "\\dll_calls.exe";
    std::vector<unsigned char> stub;
    ASSERT_TRUE(read_file(bin_dir() + "\\zkd.exp", stub));
    ((ImageHeader*)copy.data())->total_length = (int32_t)(stub.size() + copy.size());
    stub.insert(stub.end(), copy.begin(), copy.end());
    ASSERT_TRUE(write_file(exe_path, stub.data(), stub.size()));
    std::string out;
    EXPECT_EQ(run_process(exe_path, "", &out), 86) << out;
}

}  // namespace
