// Windows libraries named by compiled programs: a library that a source
// names is found as a file at compile time and never runs inside the
// compiler; the program loads it when it runs, by #pragma lib, LoadLibraryA
// and dlopen, calls its function and frees it.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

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

// Runs a compiled image as a process of its own behind the console stub; its status.
int run_as_process(const char* name, char* image, int n, std::string* out)
{
    std::vector<char> copy(image, image + n);
    std::string exe_path = bin_dir() + "\\" + name;
    std::vector<unsigned char> stub;
    if (!read_file(bin_dir() + "\\zkd.exp", stub))
        return -1;
    ((ImageHeader*)copy.data())->total_length = (int32_t)(stub.size() + copy.size());
    stub.insert(stub.end(), copy.begin(), copy.end());
    if (!write_file(exe_path, stub.data(), stub.size()))
        return -1;
    return run_process(exe_path, "", out);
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

// Functions of a library named by #pragma lib are called by their names: the program's
// start-up code fetches them; a name the library does not export stays unresolved.
TEST(LibraryDll, FunctionsOfANamedLibraryAreCalledByName)
{
    const char source[] =
        "#pragma lib \"zk_marker.dll\"\n"
        "int marker_value(void);\n"
        "int main() { return marker_value() + marker_value() / 2; }\n";
    char* image;
    int n;
    std::string messages = compile("dll_by_name.c", source, &image, &n);
    ASSERT_GT(n, 0) << messages;
    std::string out;
    EXPECT_EQ(run_as_process("dll_by_name.exe", image, n, &out), 63) << out;
    free(image);

    const char missing[] =
        "#pragma lib \"zk_marker.dll\"\n"
        "int marker_missing(void);\n"
        "int main() { return marker_missing(); }\n";
    messages = compile("dll_by_name_missing.c", missing, &image, &n);
    EXPECT_LE(n, 0);
    EXPECT_NE(messages.find("C4901"), std::string::npos) << messages;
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
    // Run as a process of its own: the status is what main returned.
    std::string out;
    EXPECT_EQ(run_as_process("dll_calls.exe", image, n, &out), 86) << out;
    free(image);
}

}  // namespace
